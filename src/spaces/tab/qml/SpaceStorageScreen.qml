pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui
import Vynora.Spaces

// "/space/:spaceId/storage": how much of the space's media storage and of the own is used.
Page {
    id: screen

    required property string spaceId

    objectName: "spaceStorageScreen"
    background: Rectangle {
        color: Theme.background
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent

            ToolButton {
                visible: Navigation.depth > 1
                onClicked: Navigation.back()

                contentItem: MaterialIcon {
                    // arrow_back
                    codePoint: 0xE5C4
                    color: Theme.textPrimary
                    font.pixelSize: Theme.iconMedium
                }
            }
            Label {
                Layout.fillWidth: true
                text: storage.controller.cards.length > 1 ? storage.controller.cards[1].title : ""
                textFormat: Text.PlainText
                font.pixelSize: Theme.textTitle
            }
        }
    }

    SpaceStorageUsageView {
        id: storage
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Theme.spacingLarge
        spaceId: screen.spaceId
        showOwn: true
    }
}
