pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui

// One member of the sprint's workload: the avatar (the error tint when overbooked), the name, the
// bars and the summary; a tap unfolds the member's items of the sprint, each opening the editor.
Rectangle {
    id: card

    required property string key
    required property string name
    required property string initial
    required property bool overbooked
    required property string summary
    required property var bars
    required property var items
    property bool expanded: false

    signal openItem(string itemId)

    objectName: "workloadMember_" + card.key
    implicitHeight: content.implicitHeight + 2 * Theme.spacingMedium
    color: Theme.cardBackground
    radius: Theme.radiusSmall

    Column {
        id: content
        x: Theme.spacingMedium
        y: Theme.spacingMedium
        width: card.width - 2 * Theme.spacingMedium
        spacing: Theme.spacingSmall

        RowLayout {
            objectName: "workloadMemberHead_" + card.key
            width: parent.width
            spacing: Theme.spacingMedium
            TapHandler {
                onTapped: card.expanded = !card.expanded
            }
            Rectangle {
                implicitWidth: Theme.avatarTile
                implicitHeight: Theme.avatarTile
                radius: height / 2
                color: Qt.alpha(card.overbooked ? Theme.error : Theme.primary, Theme.tintOpacity)
                Label {
                    anchors.centerIn: parent
                    text: card.initial
                    textFormat: Text.PlainText
                    color: card.overbooked ? Theme.error : Theme.primary
                    font.pixelSize: Theme.textBody
                    font.bold: true
                }
            }
            Column {
                Layout.fillWidth: true
                spacing: Theme.spacingTiny
                Label {
                    width: parent.width
                    text: card.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                    font.bold: true
                }
                SprintWorkloadBar {
                    width: parent.width
                    bars: card.bars
                }
                Label {
                    objectName: "workloadSummary_" + card.key
                    width: parent.width
                    text: card.summary
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: card.overbooked ? Theme.error : Theme.textSecondary
                    font.pixelSize: Theme.textSmall
                }
            }
            MaterialIcon {
                // expand_more, expand_less
                codePoint: card.expanded ? 0xE5CE : 0xE5CF
                color: Theme.textSecondary
                font.pixelSize: Theme.iconSmall
            }
        }
        Label {
            visible: card.expanded && card.items.length === 0
            text: I18n.t("Keine zugewiesenen Items")
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
        Repeater {
            model: card.expanded ? card.items : []
            delegate: ItemDelegate {
                id: row
                required property var modelData
                objectName: "workloadItem_" + card.key + "_" + row.modelData.key
                width: content.width
                onClicked: card.openItem(row.modelData.key)
                contentItem: RowLayout {
                    spacing: Theme.spacingSmall
                    MaterialIcon {
                        // flag
                        codePoint: 0xE153
                        color: row.modelData.colour
                        font.pixelSize: Theme.iconSmall
                    }
                    Label {
                        Layout.fillWidth: true
                        text: row.modelData.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.strikeout: row.modelData.done
                        color: row.modelData.done ? Theme.textMuted : Theme.textPrimary
                        font.pixelSize: Theme.textSmall
                    }
                    Label {
                        text: row.modelData.hours
                        textFormat: Text.PlainText
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
            }
        }
    }
}
