import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// The composer's mention list: a raised panel of at most its greatest height over the rows of
// `model` (a MentionSuggestionsModel); the highlighted row is tinted and kept in view. It takes
// no space while there is no row.
Rectangle {
    id: panel

    property var model: null

    signal chosen(var candidate)

    objectName: "mentionSuggestions"
    readonly property int rowCount: panel.model ? panel.model.count : 0
    visible: panel.rowCount > 0
    implicitHeight: panel.visible ? Math.min(Theme.mentionListMaxHeight, rows.contentHeight) : 0
    radius: Theme.radiusSmall
    color: Theme.surface
    clip: true

    ListView {
        id: rows

        objectName: "mentionRows"
        anchors.fill: parent
        model: panel.model
        boundsBehavior: Flickable.StopAtBounds
        currentIndex: panel.model ? panel.model.highlightedIndex : -1
        highlightFollowsCurrentItem: false
        // The highlighted row comes into view once the list is laid out.
        onCurrentIndexChanged: Qt.callLater(function () { // qmllint disable
            if (rows.currentIndex >= 0)
                rows.positionViewAtIndex(rows.currentIndex, ListView.Contain);
        })

        delegate: ItemDelegate {
            id: row

            required property int index
            required property string label
            required property string target
            required property string avatarUrl
            required property string subtitle
            required property string iconCode
            required property bool isGroup

            objectName: "mentionRow"
            width: ListView.view.width
            implicitHeight: Theme.mentionAvatar + 2 * Theme.spacingSmall
            contentItem: Item {}
            background: Rectangle {
                color: row.ListView.isCurrentItem ? Qt.alpha(Theme.primary, Theme.tintOpacity) : "transparent"
            }
            // The delegate lives only inside this panel's list, so the panel's id is in reach.
            // qmllint disable unqualified
            onClicked: panel.chosen(panel.model.candidateAt(row.index))
            // qmllint enable unqualified

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: Theme.spacingMedium
                anchors.rightMargin: Theme.spacingMedium
                spacing: Theme.spacingMedium

                UserAvatar {
                    visible: !row.isGroup
                    diameter: Theme.mentionAvatar
                    fontSize: Theme.textSmall
                    name: row.label.substring(1)
                    imageUrl: row.avatarUrl
                    userId: row.target
                }
                Rectangle {
                    visible: row.isGroup
                    implicitWidth: Theme.mentionAvatar
                    implicitHeight: Theme.mentionAvatar
                    radius: Theme.mentionAvatar / 2
                    color: Qt.alpha(Theme.primary, Theme.mentionGroupTint)

                    MaterialIcon {
                        anchors.centerIn: parent
                        codePoint: row.isGroup ? parseInt(row.iconCode, 16) : 0
                        color: Theme.primary
                        font.pixelSize: Theme.textLarge
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0

                    Label {
                        objectName: "mentionLabel"
                        Layout.fillWidth: true
                        text: row.label
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                        font.weight: Font.DemiBold
                    }
                    Label {
                        objectName: "mentionSubtitle"
                        Layout.fillWidth: true
                        visible: row.subtitle.length > 0
                        text: row.subtitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
            }
        }
    }
}
