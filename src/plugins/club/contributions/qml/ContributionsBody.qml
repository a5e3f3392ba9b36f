pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Club
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui

// The contributions' body behind the vault gate: without a linked member list its explanation,
// else the year header with the sums, the tier notices, the switch "Nur offene zeigen" and the
// members' rows.
Item {
    id: body

    required property ContributionsController controller

    signal memberChosen(string memberId)
    signal linkAsked
    signal tiersAsked

    objectName: "contributionsBody"

    Column {
        objectName: "contributionsNoList"
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.spacingLarge
        spacing: Theme.spacingMedium
        visible: !body.controller.hasList

        MaterialIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            // groups
            codePoint: 0xF0DB
            font.pixelSize: Theme.iconHuge
            color: Theme.textTertiary
        }
        Label {
            objectName: "contributionsNoListText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: I18n.t("Diesem Kassenbuch ist keine Mitgliederliste zugeordnet. Ohne sie gibt es niemanden, dem ein Beitrag zuzuordnen wäre.")
            color: Theme.textSecondary
        }
        Button {
            objectName: "contributionsNoListLink"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: body.controller.canManage && body.controller.spaceHasLists
            highlighted: true
            text: I18n.t("Mitgliederliste verknüpfen")
            onClicked: body.linkAsked()
        }
        Label {
            objectName: "contributionsMissingList"
            width: parent.width
            visible: body.controller.canManage && !body.controller.spaceHasLists
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: I18n.t("In diesem Space gibt es noch keine Mitgliederliste. Sie wird im Modul „Mitglieder\" angelegt.")
            color: Theme.textSecondary
        }
    }

    Column {
        id: top
        objectName: "contributionsDues"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: Theme.spacingMedium
        spacing: Theme.spacingSmall
        visible: body.controller.hasList

        Pane {
            objectName: "contributionsHeader"
            width: parent.width
            background: Rectangle {
                color: Theme.cardBackground
                radius: Theme.radiusSmall
            }
            ColumnLayout {
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: Theme.spacingSmall
                RowLayout {
                    Layout.fillWidth: true
                    ToolButton {
                        objectName: "contributionsPreviousYear"
                        ToolTip.visible: hovered
                        ToolTip.text: I18n.t("Vorheriges Geschäftsjahr")
                        onClicked: body.controller.previousYear()
                        contentItem: MaterialIcon {
                            // chevron_left
                            codePoint: 0xE5CB
                            font.pixelSize: Theme.iconMedium
                            color: Theme.textPrimary
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                    Label {
                        objectName: "contributionsYear"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: body.controller.yearLabel
                        textFormat: Text.PlainText
                        font.weight: Font.Bold
                        font.pixelSize: Theme.textLarge
                        color: Theme.textPrimary
                    }
                    ToolButton {
                        objectName: "contributionsNextYear"
                        ToolTip.visible: hovered
                        ToolTip.text: I18n.t("Nächstes Geschäftsjahr")
                        onClicked: body.controller.nextYear()
                        contentItem: MaterialIcon {
                            // chevron_right
                            codePoint: 0xE5CC
                            font.pixelSize: Theme.iconMedium
                            color: Theme.textPrimary
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        objectName: "contributionsSums"
                        Layout.fillWidth: true
                        text: body.controller.sumText
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.textPrimary
                    }
                    Label {
                        objectName: "contributionsDifference"
                        text: body.controller.differenceText
                        textFormat: Text.PlainText
                        font.weight: Font.Bold
                        color: body.controller.differenceSettled ? Theme.success : Theme.error
                    }
                }
            }
        }

        Pane {
            objectName: "contributionsNoTiers"
            width: parent.width
            visible: !body.controller.hasTiers
            background: Rectangle {
                color: Qt.alpha(Theme.primary, Theme.tintOpacity)
                radius: Theme.radiusSmall
            }
            Column {
                width: parent.width
                spacing: Theme.spacingSmall
                Label {
                    objectName: "contributionsNoTiersText"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: I18n.t("Es gibt noch keine Beitragsstufe. Lege eine an (etwa „Aktiv, 15 € im Jahr\") und ordne sie danach den Mitgliedern zu — erst dann entsteht ein Soll.")
                    color: Theme.textPrimary
                }
                Button {
                    objectName: "contributionsNoTiersButton"
                    highlighted: true
                    text: I18n.t("Beitragsstufen")
                    onClicked: body.tiersAsked()
                }
            }
        }

        Label {
            objectName: "contributionsUnassigned"
            width: parent.width
            visible: body.controller.hasTiers && body.controller.unassignedText !== ""
            wrapMode: Text.Wrap
            text: body.controller.unassignedText
            color: Theme.textSecondary
        }

        Switch {
            objectName: "contributionsOpenOnly"
            width: parent.width
            text: I18n.t("Nur offene zeigen")
            checked: body.controller.openOnly
            onToggled: body.controller.openOnly = checked
        }
    }

    Label {
        objectName: "contributionsEmpty"
        anchors.top: top.bottom
        anchors.topMargin: Theme.spacingXLarge
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 2 * Theme.spacingLarge
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        visible: body.controller.hasList && body.controller.emptyText !== ""
        text: body.controller.emptyText
        color: Theme.textSecondary
    }

    ListView {
        id: rows
        objectName: "contributionsRows"
        anchors.top: top.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingMedium
        visible: body.controller.hasList
        clip: true
        spacing: Theme.spacingSmall
        model: body.controller.rows
        delegate: ItemDelegate {
            id: row
            required property string key
            required property string title
            required property string subtitle
            required property string difference
            required property string look
            required property bool overpaid
            objectName: "contributionRow_" + key
            width: rows.width
            onClicked: body.memberChosen(row.key)
            background: Rectangle {
                color: Theme.cardBackground
                radius: Theme.radiusSmall
            }
            contentItem: RowLayout {
                spacing: Theme.spacingMedium
                MaterialIcon {
                    objectName: "contributionRowIcon"
                    // person
                    codePoint: 0xE7FD
                    font.pixelSize: Theme.iconMedium
                    color: row.look === "none" ? Theme.textTertiary : row.look === "open" ? Theme.error : Theme.success
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Label {
                        objectName: "contributionRowTitle"
                        Layout.fillWidth: true
                        text: row.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textPrimary
                    }
                    Label {
                        objectName: "contributionRowSubtitle"
                        Layout.fillWidth: true
                        text: row.subtitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
                Label {
                    objectName: "contributionRowDifference"
                    visible: row.difference !== ""
                    text: row.difference
                    textFormat: Text.PlainText
                    font.weight: Font.DemiBold
                    color: row.overpaid ? Theme.success : Theme.error
                }
            }
        }
    }
}
