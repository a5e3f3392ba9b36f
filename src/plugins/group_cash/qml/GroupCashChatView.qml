pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.GroupCash
import Vynora.Help
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// The chat's cash from its tool strip: loading, the create form while the chat has no box, then
// the box screen over the chat's store.
Item {
    id: view

    required property string roomId
    readonly property GroupCashChatController controller: chat

    objectName: "groupCashChatView"

    GroupCashChatController {
        id: chat
        roomId: view.roomId
    }

    Page {
        anchors.fill: parent
        visible: !chat.hasBox
        background: Rectangle {
            color: Theme.background
        }
        header: ToolBar {
            RowLayout {
                anchors.fill: parent
                BackArrow {
                    id: backArrow
                }
                Label {
                    Layout.fillWidth: true
                    Layout.leftMargin: backArrow.visible ? 0 : Theme.spacingLarge
                    text: "Gruppenkasse"
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.textTitle
                }
                HelpButton {
                    objectName: "groupCashChatHelp"
                    visible: chat.loading
                    topic: "gruppenkasse"
                }
            }
        }

        BusyIndicator {
            objectName: "groupCashChatLoading"
            anchors.centerIn: parent
            visible: chat.loading
            running: visible
        }

        ColumnLayout {
            objectName: "groupCashChatEmpty"
            anchors.centerIn: parent
            width: Math.min(parent.width - 2 * Theme.spacingPage, Theme.readableWidth)
            visible: !chat.loading && !chat.hasBox
            spacing: Theme.spacingMedium
            MaterialIcon {
                Layout.alignment: Qt.AlignHCenter
                // payments
                codePoint: 0xEF63
                font.pixelSize: Theme.iconHuge
                color: Theme.textTertiary
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: I18n.t("Noch keine Kasse")
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.textEmptyTitle
                font.weight: Font.DemiBold
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: I18n.t("Legt die Kasse dieses Chats an: Ausgaben erfassen, Salden sehen und den Ausgleich berechnen lassen — Ende-zu-Ende verschlüsselt.")
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            Button {
                objectName: "groupCashChatCreate"
                Layout.alignment: Qt.AlignHCenter
                highlighted: true
                enabled: !chat.creating
                text: (chat.creating ? "" : "+  ") + I18n.t("Kasse anlegen")
                onClicked: createDialog.ask()
            }
        }
    }

    Loader {
        id: boxScreen
        objectName: "groupCashChatBox"
        anchors.fill: parent

        function build() {
            if (chat.hasBox && !boxScreen.item)
                boxScreen.setSource("GroupCashBoxScreen.qml", {
                    "roomId": view.roomId,
                    "boxId": chat.boxId,
                    "chat": true
                });
        }

        Component.onCompleted: boxScreen.build()
        Connections {
            target: chat
            function onChanged() {
                boxScreen.build();
            }
        }
    }

    Dialog {
        id: createDialog

        function ask() {
            nameField.text = chat.chatName;
            currency.currentIndex = 0;
            createDialog.open();
        }

        objectName: "groupCashChatCreateDialog"
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)
        title: I18n.t("Kasse anlegen")
        ColumnLayout {
            anchors.fill: parent
            spacing: Theme.spacingSmall
            Label {
                text: I18n.t("Name der Kasse")
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSmall
                color: Theme.textSecondary
            }
            TextField {
                id: nameField
                objectName: "groupCashChatCreateName"
                Layout.fillWidth: true
                placeholderText: I18n.t("Name der Kasse")
            }
            Label {
                text: I18n.t("Währung")
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSmall
                color: Theme.textSecondary
            }
            ComboBox {
                id: currency
                objectName: "groupCashChatCreateCurrency"
                Layout.fillWidth: true
                textRole: "label"
                valueRole: "code"
                model: [
                    {
                        label: "Euro (€)",
                        code: "EUR"
                    },
                    {
                        label: "Franken (CHF)",
                        code: "CHF"
                    },
                    {
                        label: "Dollar ($)",
                        code: "USD"
                    },
                    {
                        label: "Pfund (£)",
                        code: "GBP"
                    }
                ]
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "groupCashChatCreateCancel"
                text: PluginLabels.cancel()
                flat: true
                onClicked: createDialog.close()
            }
            Button {
                objectName: "groupCashChatCreateConfirm"
                text: I18n.t("Anlegen")
                highlighted: true
                enabled: nameField.text.trim() !== ""
                onClicked: {
                    const name = nameField.text.trim();
                    const code = currency.currentValue;
                    createDialog.close();
                    chat.create(name, code);
                }
            }
        }
    }
}
