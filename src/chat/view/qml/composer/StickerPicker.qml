import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt.labs.lottieqt
import Vynora.Chat
import Vynora.Shared

// qmllint disable unqualified
// (qmllint of Qt 6.4 does not resolve this file's ids from inside its delegates)

// The sticker panel: the packs as tabs on top, the selected pack's stickers in a grid of four
// below. A chosen sticker is handed on with its pack's and its own id.
Rectangle {
    id: picker

    signal chosen(string packId, string stickerId)

    objectName: "stickerPicker"
    implicitHeight: Theme.composerPanelHeight
    color: Theme.chatSecondaryBackground

    readonly property StickerPickerController controller: StickerPickerController {}

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ListView {
            id: tabs
            objectName: "stickerPackTabs"
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.stickerTabRow
            orientation: ListView.Horizontal
            leftMargin: Theme.spacingSmall
            rightMargin: Theme.spacingSmall
            clip: true
            model: picker.controller.packs

            delegate: ItemDelegate {
                id: tab
                required property var modelData
                required property int index
                readonly property bool selected: tab.index === picker.controller.selectedIndex
                objectName: "stickerPackTab_" + tab.modelData.id
                height: tabs.height
                topInset: Theme.stickerTabInset
                bottomInset: Theme.stickerTabInset
                leftInset: Theme.stickerTabMargin
                rightInset: Theme.stickerTabMargin
                topPadding: Theme.spacingMedium
                bottomPadding: Theme.spacingMedium
                leftPadding: Theme.stickerTabMargin + Theme.spacingMedium
                rightPadding: Theme.stickerTabMargin + Theme.spacingMedium
                background: Rectangle {
                    radius: Theme.stickerTabRadius
                    color: tab.selected ? Qt.alpha(Theme.primary, 0.15) : "transparent"
                    border.width: tab.selected ? 1 : 0
                    border.color: Qt.alpha(Theme.primary, 0.4)
                }
                contentItem: Row {
                    spacing: Theme.stickerTabInset
                    Image {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: tab.modelData.iconPath.length > 0 && !tab.modelData.iconLottie
                        source: visible ? tab.modelData.iconPath : ""
                        width: Theme.stickerTabIcon
                        height: Theme.stickerTabIcon
                        fillMode: Image.PreserveAspectFit
                        asynchronous: true
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: tab.modelData.iconPath.length === 0 || tab.modelData.iconLottie
                        text: tab.modelData.emoji
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.stickerTabEmoji
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: tab.modelData.label
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.stickerTabLabel
                        font.weight: tab.selected ? Font.DemiBold : Font.Normal
                        color: tab.selected ? Theme.primary : Theme.textSecondary
                    }
                }
                onClicked: picker.controller.selectedIndex = tab.index
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.divider
        }

        GridView {
            id: grid
            objectName: "stickerGrid"
            Layout.fillWidth: true
            Layout.fillHeight: true
            leftMargin: Theme.spacingSmall
            rightMargin: Theme.spacingSmall
            topMargin: Theme.spacingSmall
            bottomMargin: Theme.spacingSmall
            clip: true
            readonly property real cell: Math.floor((width - 2 * Theme.spacingSmall) / 4)
            cellWidth: cell
            cellHeight: cell
            model: picker.controller.stickers

            delegate: Item {
                id: cell
                required property var modelData
                width: grid.cellWidth
                height: grid.cellHeight

                ItemDelegate {
                    objectName: "sticker_" + cell.modelData.stickerId
                    anchors.fill: parent
                    anchors.margins: Theme.spacingSmall / 2
                    background: Rectangle {
                        radius: Theme.stickerCellRadius
                        color: Theme.cardBackground
                    }
                    contentItem: Item {
                        Text {
                            anchors.centerIn: parent
                            visible: cell.modelData.path.length === 0
                            text: cell.modelData.emoji
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.stickerEmoji
                        }
                        Image {
                            anchors.centerIn: parent
                            visible: cell.modelData.path.length > 0 && !cell.modelData.lottie
                            source: visible ? cell.modelData.path : ""
                            width: Theme.stickerImage
                            height: Theme.stickerImage
                            sourceSize.width: Theme.stickerImage
                            sourceSize.height: Theme.stickerImage
                            fillMode: Image.PreserveAspectFit
                            asynchronous: true
                        }
                        Loader {
                            anchors.centerIn: parent
                            active: cell.modelData.path.length > 0 && cell.modelData.lottie
                            width: Theme.stickerImage
                            height: Theme.stickerImage
                            sourceComponent: LottieAnimation {
                                source: cell.modelData.path
                                loops: LottieAnimation.Infinite
                                autoPlay: true
                            }
                        }
                    }
                    onClicked: picker.chosen(cell.modelData.packId, cell.modelData.stickerId)
                }
            }
        }
    }
}
