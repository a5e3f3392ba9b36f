pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui
import Vynora.Spaces

// "/space/:spaceId/roles": the roles, highest first; a tap edits one, a swipe deletes it.
Page {
    id: screen

    required property string spaceId
    property string pendingRole

    readonly property RolesController controller: roles
    readonly property var texts: roles.texts

    objectName: "rolesScreen"
    title: screen.texts.title
    background: Rectangle {
        color: Theme.background
    }

    RolesController {
        id: roles
        spaceId: screen.spaceId
    }

    // The editor came back: read the roles again.
    onVisibleChanged: {
        if (visible)
            roles.refresh();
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
        }
    }

    Label {
        objectName: "rolesNotice"
        anchors.centerIn: parent
        visible: !roles.spaceFound || !roles.canManageRoles || roles.roles.length === 0
        text: !roles.spaceFound ? screen.texts.notFound : (!roles.canManageRoles ? screen.texts.noPermission : screen.texts.noRoles)
        textFormat: Text.PlainText
        color: Theme.textMuted
        font.pixelSize: Theme.textBody
    }

    ListView {
        objectName: "rolesList"
        anchors.fill: parent
        visible: roles.canManageRoles
        model: roles.canManageRoles ? roles.roles : []

        delegate: SwipeDelegate {
            id: row

            required property var modelData

            objectName: "roleRow_" + row.modelData.id
            width: ListView.view ? ListView.view.width : 0
            swipe.enabled: !row.modelData.isDefault
            onClicked: roles.openEditor(row.modelData.id)
            swipe.onCompleted: {
                row.swipe.close();
                if (roles.mayDelete(row.modelData.id)) {
                    screen.pendingRole = row.modelData.id;
                    deleteDialog.open();
                }
            }

            swipe.right: Rectangle {
                width: parent.width
                height: parent.height
                color: Theme.error

                MaterialIcon {
                    anchors.right: parent.right
                    anchors.rightMargin: Theme.spacingLarge
                    anchors.verticalCenter: parent.verticalCenter
                    // delete
                    codePoint: 0xE872
                    color: Theme.onBadge
                    font.pixelSize: Theme.iconMedium
                }
            }

            contentItem: RowLayout {
                spacing: Theme.spacingMedium

                Rectangle {
                    width: Theme.iconLarge
                    height: Theme.iconLarge
                    radius: Theme.iconLarge / 2
                    color: Qt.alpha(row.modelData.color, Theme.tintOpacity)

                    Rectangle {
                        anchors.centerIn: parent
                        width: Theme.iconSmall
                        height: Theme.iconSmall
                        radius: Theme.iconSmall / 2
                        color: row.modelData.color
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0

                    RowLayout {
                        Label {
                            objectName: "roleName"
                            text: row.modelData.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.textPrimary
                            font.pixelSize: Theme.textBody
                        }
                        Label {
                            objectName: "roleStandard"
                            visible: row.modelData.isDefault
                            text: screen.texts.standard
                            textFormat: Text.PlainText
                            color: Theme.primary
                            font.pixelSize: Theme.textSmall
                        }
                    }
                    Label {
                        text: row.modelData.members
                        textFormat: Text.PlainText
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
                MaterialIcon {
                    // chevron_right
                    codePoint: 0xE5CC
                    color: Theme.textSecondary
                    font.pixelSize: Theme.iconSmall
                }
            }
        }
    }

    RoundButton {
        objectName: "rolesAdd"
        visible: roles.canManageRoles
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        onClicked: roles.openEditor("")

        contentItem: MaterialIcon {
            // add
            codePoint: 0xE145
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: Theme.primary
            font.pixelSize: Theme.iconMedium
        }
    }

    ConfirmDialog {
        id: deleteDialog
        objectName: "deleteRoleDialog"
        title: screen.texts.deleteTitle
        question: screen.texts.deleteQuestion
        confirmLabel: screen.texts.deleteTitle
        cancelLabel: screen.texts.cancel
        danger: true
        onConfirmed: roles.deleteRole(screen.pendingRole)
    }
}
