pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Chat
import Vynora.Lists
import Vynora.Shared
import Vynora.Ui

// "Liste anlegen": the list's name and who may hand out its tasks. "Anlegen" only with a name
// that is not blank; it asks for the list through `createRequested`.
Dialog {
    id: dialog

    required property TodoPluginController controller
    property bool adminOnly: false

    signal createRequested(string name, bool adminOnly)

    objectName: "createTodoListDialog"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)
    title: I18n.t("Liste anlegen")

    // Empty name, everyone assigns.
    function start() {
        nameField.text = "";
        dialog.adminOnly = false;
        dialog.open();
    }

    onOpened: nameField.forceActiveFocus()

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingSmall

        Label {
            text: I18n.t("Name")
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
        TextField {
            id: nameField
            objectName: "createTodoListName"
            Layout.fillWidth: true
            placeholderText: I18n.t("z. B. Umzug")
            onAccepted: {
                if (dialog.controller.canCreate(nameField.text))
                    dialog.accept();
            }
        }
        Label {
            Layout.topMargin: Theme.spacingMedium
            text: I18n.t("Wer darf Aufgaben zuweisen?")
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textBody
            font.weight: Font.DemiBold
        }
        ModeRow {
            objectName: "createTodoListEveryone"
            Layout.fillWidth: true
            admins: false
        }
        ModeRow {
            objectName: "createTodoListAdminOnly"
            Layout.fillWidth: true
            admins: true
        }
    }

    footer: EditorActionRow {
        saveLabel: I18n.t("Anlegen")
        saveEnabled: dialog.controller.canCreate(nameField.text)
        onCancelRequested: dialog.reject()
        onSaveRequested: dialog.accept()
    }

    onAccepted: dialog.createRequested(nameField.text, dialog.adminOnly)

    component ModeRow: ItemDelegate {
        id: row
        property bool admins
        readonly property bool chosen: dialog.adminOnly === row.admins

        onClicked: dialog.adminOnly = row.admins
        contentItem: RowLayout {
            spacing: Theme.spacingSmall
            RadioButton {
                objectName: "modeRadio"
                // Shows the choice; the row makes it.
                checkable: false
                checked: row.chosen
                onClicked: dialog.adminOnly = row.admins
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Label {
                    objectName: "modeTitle"
                    Layout.fillWidth: true
                    text: dialog.controller.modeTitle(row.admins)
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                }
                Label {
                    Layout.fillWidth: true
                    text: dialog.controller.modeSubtitle(row.admins)
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textSmall
                }
            }
        }
    }
}
