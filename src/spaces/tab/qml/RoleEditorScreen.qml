pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Chat
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui
import Vynora.Spaces

// "/space/:spaceId/roles/edit": the role's name, colour and permissions.
Page {
    id: screen

    required property string spaceId
    property string roleId

    readonly property RoleEditorController controller: editor
    readonly property var texts: editor.texts

    objectName: "roleEditorScreen"
    title: editor.editing ? screen.texts.editTitle : screen.texts.createTitle
    background: Rectangle {
        color: Theme.background
    }

    RoleEditorController {
        id: editor
        spaceId: screen.spaceId
        roleId: screen.roleId
        onSaved: Navigation.back()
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
                visible: editor.saving
                running: editor.saving
                Layout.preferredWidth: Theme.progressSmall
                Layout.preferredHeight: Theme.progressSmall
            }
            ToolButton {
                objectName: "roleEditorSave"
                visible: !editor.saving
                text: screen.texts.save
                onClicked: editor.save()
            }
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 2 * Theme.spacingLarge
        clip: true

        ColumnLayout {
            id: content
            width: Math.min(Theme.readableWidth, scroller.width - 2 * Theme.spacingLarge)
            x: (scroller.width - width) / 2
            y: Theme.spacingLarge
            spacing: Theme.spacingMedium

            TextField {
                objectName: "roleEditorName"
                Layout.fillWidth: true
                placeholderText: screen.texts.roleName
                text: editor.name
                onTextEdited: editor.name = text
            }
            Label {
                text: screen.texts.roleColour
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
                font.weight: Font.Bold
            }
            ColourChoiceRow {
                Layout.fillWidth: true
                chosen: editor.colour
                onPicked: colour => editor.colour = colour
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: Theme.divider
            }
            Label {
                text: screen.texts.permissions
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
                font.weight: Font.Bold
            }
            Repeater {
                model: editor.permissions

                delegate: RowLayout {
                    id: flag

                    required property var modelData

                    Layout.fillWidth: true

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0

                        Label {
                            Layout.fillWidth: true
                            text: flag.modelData.label
                            textFormat: Text.PlainText
                            color: Theme.textPrimary
                            font.pixelSize: Theme.textBody
                        }
                        Label {
                            Layout.fillWidth: true
                            text: flag.modelData.description
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: Theme.textSecondary
                            font.pixelSize: Theme.textSmall
                        }
                    }
                    Switch {
                        objectName: "rolePermission_" + flag.modelData.key
                        // At the row's top: a row's height settles only after its wrapped
                        // description did, and a centred switch kept the first row height's place.
                        Layout.alignment: Qt.AlignTop
                        checked: flag.modelData.on
                        onToggled: editor.setPermission(flag.modelData.key, checked)
                    }
                }
            }
        }
    }
}
