import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Avatar
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui
import Vynora.Spaces

// "/create-space": the picture (a tap picks and crops one), the name and the description.
Page {
    id: screen

    readonly property NewSpaceController controller: space
    readonly property var texts: space.texts

    objectName: "newSpaceScreen"
    title: screen.texts.title
    background: Rectangle {
        color: Theme.background
    }

    NewSpaceController {
        id: space
        onCreated: Navigation.back()
    }

    AvatarPicker {
        id: picker
        onPicked: (bytes, mimeType, path) => space.setAvatar(bytes, mimeType, path)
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
                text: screen.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.textTitle
            }
            BusyIndicator {
                visible: space.busy
                running: space.busy
                Layout.preferredWidth: Theme.progressSmall
                Layout.preferredHeight: Theme.progressSmall
            }
            ToolButton {
                objectName: "newSpaceCreate"
                visible: !space.busy
                text: screen.texts.create
                onClicked: space.create()
            }
        }
    }

    ColumnLayout {
        width: Math.min(Theme.readableWidth, screen.width - 2 * Theme.spacingLarge)
        x: (screen.width - width) / 2
        y: Theme.spacingLarge
        spacing: Theme.spacingMedium

        UserAvatar {
            objectName: "newSpaceAvatar"
            Layout.alignment: Qt.AlignHCenter
            diameter: Theme.avatarLarge
            fontSize: Theme.avatarLargeText
            name: space.name.length > 0 ? space.name : " "
            imageUrl: space.avatarPath.length > 0 ? "file://" + space.avatarPath : ""

            MouseArea {
                anchors.fill: parent
                onClicked: picker.pick()
            }
        }
        TextField {
            objectName: "newSpaceName"
            Layout.fillWidth: true
            placeholderText: screen.texts.name
            text: space.name
            onTextEdited: space.name = text
        }
        TextArea {
            objectName: "newSpaceDescription"
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            placeholderText: screen.texts.description
            wrapMode: TextEdit.Wrap
            text: space.description
            onTextChanged: space.description = text
        }
    }
}
