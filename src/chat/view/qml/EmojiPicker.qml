import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Chat
import Vynora.Shared

// qmllint disable unqualified
// (qmllint of Qt 6.4 does not resolve this file's ids from inside the buttons of its delegates)

// The app's emoji picker: the category bar on top, the grid in the middle (it opens on the
// recently used ones), the search and the skin tone at the bottom. Picking remembers the emoji
// among the recent ones.
Rectangle {
    id: picker

    signal picked(string emoji)

    objectName: "emojiPicker"
    implicitHeight: Theme.emojiPickerHeight
    color: Theme.reactionCardBackground

    readonly property EmojiPickerController controller: EmojiPickerController {
        onPicked: emoji => picker.picked(emoji)
    }
    readonly property var texts: controller.texts
    readonly property real tabWidth: width / Math.max(1, controller.categories.length)

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            id: categoryBar
            objectName: "emojiCategoryBar"
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.emojiCategoryBar
            visible: picker.controller.query.length === 0

            Row {
                anchors.fill: parent

                Repeater {
                    model: picker.controller.categories

                    AbstractButton {
                        id: tab
                        required property var modelData
                        required property int index

                        objectName: "emojiCategory"
                        width: picker.tabWidth
                        height: Theme.emojiCategoryBar
                        onClicked: picker.controller.category = tab.index
                        contentItem: MaterialIcon {
                            codePoint: tab.modelData.codePoint
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            color: picker.controller.category === tab.index ? Theme.primary : Theme.textSecondary
                            font.pixelSize: Theme.iconSmall
                        }
                    }
                }
            }
            Rectangle {
                objectName: "emojiCategoryIndicator"
                anchors.bottom: parent.bottom
                width: picker.tabWidth
                height: 2
                x: picker.controller.category * picker.tabWidth
                color: Theme.primary

                Behavior on x {
                    NumberAnimation {
                        duration: Theme.emojiIndicatorMs
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            GridView {
                id: grid
                objectName: "emojiGrid"
                anchors.fill: parent
                clip: true
                cellWidth: width / 8
                cellHeight: Theme.emojiCell
                model: picker.controller.emojis

                delegate: AbstractButton {
                    id: cell
                    required property string modelData

                    objectName: "emojiCell"
                    width: grid.cellWidth
                    height: Theme.emojiCell
                    onClicked: picker.controller.pick(cell.modelData)
                    contentItem: Text {
                        text: cell.modelData
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: Theme.emojiSize
                    }
                }
            }
            Label {
                objectName: "emojiEmptyRecents"
                anchors.centerIn: parent
                visible: picker.controller.showsEmptyRecents
                text: picker.texts.noRecents
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textBody
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: Theme.spacingSmall
            spacing: Theme.spacingSmall

            TextField {
                id: search
                objectName: "emojiSearch"
                Layout.fillWidth: true
                placeholderText: picker.texts.searchHint
                onTextChanged: picker.controller.query = search.text
            }
            Repeater {
                model: picker.controller.toneSwatches

                AbstractButton {
                    id: swatch
                    required property string modelData
                    required property int index

                    objectName: "emojiTone"
                    implicitWidth: Theme.emojiCell
                    implicitHeight: Theme.emojiCell
                    onClicked: picker.controller.skinTone = swatch.index
                    background: Rectangle {
                        radius: Theme.reactionChipRadius
                        color: picker.controller.skinTone === swatch.index ? Theme.reactionTileBackground : Theme.reactionCardBackground
                    }
                    contentItem: Text {
                        text: swatch.modelData
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: Theme.textLarge
                    }
                }
            }
        }
    }
}
