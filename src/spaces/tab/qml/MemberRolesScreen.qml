pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui
import Vynora.Spaces

// "/space/:spaceId/member-roles": the members with their role chips; a tap opens the sheet that
// gives and takes roles.
Page {
    id: screen

    required property string spaceId
    property string sheetUser
    property string sheetName
    // "ban" or "remove": what the confirmation is about.
    property string pendingAction

    readonly property MemberRolesController controller: members
    readonly property var texts: members.texts
    // The moderation's texts by name; a map's keys are unknown to qmllint.
    readonly property var moderationTexts: moderation.texts

    objectName: "memberRolesScreen"
    title: screen.texts.title
    background: Rectangle {
        color: Theme.background
    }

    MemberRolesController {
        id: members
        spaceId: screen.spaceId
        onRoleChanged: sheetRows.model = members.sheetRoles(screen.sheetUser)
    }
    SpaceModerationController {
        id: moderation
        spaceId: screen.spaceId
        onDone: ok => {
            if (ok)
                members.loadMembers();
        }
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

    BusyIndicator {
        objectName: "memberRolesLoading"
        anchors.centerIn: parent
        visible: members.pageState === "loading"
        running: visible
    }
    Label {
        objectName: "memberRolesMessage"
        anchors.centerIn: parent
        visible: members.pageState === "notFound" || members.pageState === "noPermission"
        text: members.pageState === "notFound" ? screen.texts.notFound : screen.texts.noPermission
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.pixelSize: Theme.textBody
    }

    ListView {
        objectName: "memberRolesList"
        anchors.fill: parent
        visible: members.pageState === "list"
        model: members.members

        delegate: ItemDelegate {
            id: row

            required property var modelData

            objectName: "memberRow_" + row.modelData.userId
            width: ListView.view ? ListView.view.width : 0
            onClicked: {
                screen.sheetUser = row.modelData.userId;
                screen.sheetName = row.modelData.name;
                sheetRows.model = members.sheetRoles(row.modelData.userId);
                sheet.open();
            }

            contentItem: RowLayout {
                spacing: Theme.spacingMedium

                UserAvatar {
                    diameter: Theme.iconLarge
                    fontSize: Theme.textSmall
                    name: row.modelData.name
                    imageUrl: row.modelData.avatarUrl
                    userId: row.modelData.userId
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0

                    Label {
                        Layout.fillWidth: true
                        text: row.modelData.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: Theme.spacingSmall

                        Repeater {
                            model: row.modelData.roles

                            delegate: Label {
                                required property var modelData

                                objectName: "memberRoleChip"
                                text: modelData.name
                                textFormat: Text.PlainText
                                color: modelData.color
                                font.pixelSize: Theme.textSmall
                                padding: Theme.spacingSmall / 2
                                background: Rectangle {
                                    radius: Theme.radiusSmall
                                    color: Qt.alpha(modelData.color, Theme.tintOpacity) // qmllint disable unqualified
                                }
                            }
                        }
                    }
                    Label {
                        visible: row.modelData.roles.length === 0
                        text: screen.texts.noRoles
                        textFormat: Text.PlainText
                        color: Theme.textMuted
                        font.pixelSize: Theme.textSmall
                    }
                }
                MaterialIcon {
                    // edit
                    codePoint: 0xE3C9
                    color: Theme.textSecondary
                    font.pixelSize: Theme.iconSmall
                }
            }
        }
    }

    Drawer {
        id: sheet
        objectName: "roleAssignmentSheet"
        edge: Qt.BottomEdge // qmllint disable type
        width: screen.width
        height: sheetColumn.implicitHeight + 2 * Theme.spacingSmall
        modal: true
        background: Rectangle {
            color: Theme.surface
        }

        ColumnLayout {
            id: sheetColumn
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.topMargin: Theme.spacingSmall
            spacing: 0

            Label {
                Layout.margins: Theme.spacingLarge
                text: screen.texts.assign
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
                font.weight: Font.Bold
            }
            Repeater {
                id: sheetRows

                delegate: CheckDelegate {
                    required property var modelData

                    objectName: "assignRole_" + modelData.id
                    Layout.fillWidth: true
                    text: modelData.name
                    checked: modelData.checked
                    enabled: modelData.enabled
                    onToggled: members.setRole(screen.sheetUser, modelData.id, checked)
                }
            }
            Repeater {
                model: moderation.mayModerate && !moderation.isOwnUser(screen.sheetUser) ? ["ban", "remove"] : []

                delegate: ItemDelegate {
                    id: action

                    required property string modelData

                    objectName: "moderate_" + action.modelData
                    Layout.fillWidth: true
                    enabled: !moderation.busy
                    onClicked: {
                        sheet.close();
                        screen.pendingAction = action.modelData;
                        confirmAction.open();
                    }

                    contentItem: Label {
                        text: action.modelData === "ban" ? screen.moderationTexts.ban : screen.moderationTexts.remove
                        textFormat: Text.PlainText
                        color: Theme.error
                        font.pixelSize: Theme.textBody
                    }
                }
            }
        }
    }

    ConfirmDialog {
        id: confirmAction
        objectName: "moderationDialog"
        title: screen.pendingAction === "ban" ? screen.moderationTexts.ban : screen.moderationTexts.remove
        question: screen.sheetName
        confirmLabel: screen.pendingAction === "ban" ? screen.moderationTexts.ban : screen.moderationTexts.remove
        cancelLabel: screen.moderationTexts.cancel
        danger: true
        onConfirmed: {
            if (screen.pendingAction === "ban")
                moderation.ban(screen.sheetUser);
            else
                moderation.remove(screen.sheetUser);
        }
    }
}
