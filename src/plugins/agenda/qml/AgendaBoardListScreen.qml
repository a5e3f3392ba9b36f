import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Agenda
import Vynora.Shared
import Vynora.Ui

// The agenda module of a space: its agendas with their channel; managers create, move, rename and
// delete them. Names come from the space: plain text only.
Page {
    id: screen

    required property string spaceId

    objectName: "agendaBoardList"
    background: Rectangle {
        color: Theme.background
    }

    AgendaBoardListController {
        id: agendas
        spaceId: screen.spaceId
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                text: I18n.t("Zurück")
                onClicked: Navigation.back()
            }
            Label {
                Layout.fillWidth: true
                text: I18n.pick({
                        "de": "Agenda",
                        "en": "Agenda",
                        "nl": "Agenda",
                        "fr": "Agenda",
                        "es": "Agenda",
                        "it": "Agenda",
                        "pt": "Agenda"
                    })
                font.pixelSize: Theme.textTitle
                color: Theme.textPrimary
            }
            ToolButton {
                objectName: "agendaCreate"
                visible: agendas.canManage
                enabled: !agendas.busy && agendas.channels.length > 0
                text: I18n.t("Neue Agenda")
                onClicked: createDialog.open()
            }
        }
    }

    ListView {
        id: list
        objectName: "agendaList"
        anchors.fill: parent
        anchors.margins: Theme.spacingMedium
        spacing: Theme.spacingSmall
        model: agendas.boards

        // The rows reach the page's controller and dialogs by their ids.
        // qmllint disable unqualified
        delegate: ItemDelegate {
            id: row

            required property var modelData

            width: ListView.view.width
            onClicked: agendas.openBoard(row.modelData.id)
            contentItem: RowLayout {
                ColumnLayout {
                    Layout.fillWidth: true
                    Label {
                        Layout.fillWidth: true
                        text: row.modelData.name
                        textFormat: Text.PlainText
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                        elide: Text.ElideRight
                    }
                    Label {
                        Layout.fillWidth: true
                        text: row.modelData.subtitle
                        textFormat: Text.PlainText
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                        elide: Text.ElideRight
                    }
                }
                ToolButton {
                    visible: agendas.canManage
                    text: I18n.t("Verschieben")
                    onClicked: {
                        moveDialog.boardId = row.modelData.id;
                        moveDialog.open();
                    }
                }
                ToolButton {
                    visible: agendas.canManage
                    text: I18n.t("Löschen")
                    onClicked: {
                        deleteDialog.boardId = row.modelData.id;
                        deleteDialog.boardName = row.modelData.name;
                        deleteDialog.open();
                    }
                }
            }
        }
        // qmllint enable unqualified
    }

    Dialog {
        id: createDialog
        objectName: "agendaCreateDialog"
        anchors.centerIn: parent
        modal: true
        title: I18n.t("Neue Agenda")
        standardButtons: Dialog.NoButton

        ColumnLayout {
            anchors.fill: parent
            TextField {
                id: nameField
                Layout.fillWidth: true
                placeholderText: I18n.t("z. B. Geburtstermine")
            }
            Label {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: I18n.t("Wohin gehört „{name}\"?", {
                        "name": nameField.text.trim()
                    })
            }
            ComboBox {
                id: createChannel
                Layout.fillWidth: true
                model: agendas.channels
                textRole: "name"
                valueRole: "id"
            }
        }
        footer: DialogButtonBox {
            Button {
                flat: true
                text: I18n.t("Abbrechen")
                onClicked: createDialog.close()
            }
            Button {
                flat: true
                enabled: nameField.text.trim().length > 0 && createChannel.currentIndex >= 0
                text: I18n.t("Weiter")
                onClicked: {
                    agendas.createBoard(nameField.text, createChannel.currentValue);
                    nameField.clear();
                    createDialog.close();
                }
            }
        }
    }

    Dialog {
        id: moveDialog

        property string boardId

        anchors.centerIn: parent
        modal: true
        title: I18n.t("Agenda verschieben")
        standardButtons: Dialog.NoButton

        ColumnLayout {
            anchors.fill: parent
            Label {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: I18n.t("Die Einträge ziehen mit um.")
            }
            ComboBox {
                id: moveChannel
                Layout.fillWidth: true
                model: agendas.channels
                textRole: "name"
                valueRole: "id"
            }
        }
        footer: DialogButtonBox {
            Button {
                flat: true
                text: I18n.t("Abbrechen")
                onClicked: moveDialog.close()
            }
            Button {
                flat: true
                enabled: moveChannel.currentIndex >= 0
                text: I18n.t("Verschieben")
                onClicked: {
                    agendas.moveBoard(moveDialog.boardId, moveChannel.currentValue);
                    moveDialog.close();
                }
            }
        }
    }

    Dialog {
        id: deleteDialog

        property string boardId
        property string boardName

        anchors.centerIn: parent
        modal: true
        title: I18n.t("„{name}\" löschen?", {
                "name": deleteDialog.boardName
            })
        standardButtons: Dialog.NoButton

        Label {
            anchors.left: parent.left
            anchors.right: parent.right
            wrapMode: Text.Wrap
            text: I18n.t("Einträge und Notizen dieser Agenda sind danach nicht mehr erreichbar.")
        }
        footer: DialogButtonBox {
            Button {
                flat: true
                text: I18n.t("Abbrechen")
                onClicked: deleteDialog.close()
            }
            Button {
                flat: true
                text: I18n.t("Löschen")
                onClicked: {
                    agendas.deleteBoard(deleteDialog.boardId);
                    deleteDialog.close();
                }
            }
        }
    }
}
