pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Help
import Vynora.Lists
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// "Einkaufsliste" of a chat: a card per list with its open and done counts, newest first, and
// the dialog "Liste anlegen"; a card opens the list.
Page {
    id: screen

    required property string roomId
    readonly property ShoppingPluginController controller: shopping

    objectName: "shoppingPluginScreen"
    title: I18n.t("Einkaufsliste")
    background: Rectangle {
        color: Theme.background
    }
    // Back from a list: drawn again with the current counts.
    onVisibleChanged: {
        if (screen.visible)
            shopping.refresh();
    }

    ShoppingPluginController {
        id: shopping
        roomId: screen.roomId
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
                text: screen.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.textTitle
            }
            HelpButton {
                objectName: "shoppingHelp"
                topic: "shopping"
            }
        }
    }

    BusyIndicator {
        objectName: "shoppingLoading"
        anchors.centerIn: parent
        visible: shopping.loading
        running: visible
    }

    ColumnLayout {
        objectName: "shoppingEmpty"
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.spacingPage, Theme.readableWidth)
        visible: !shopping.loading && shopping.lists.count === 0
        spacing: Theme.spacingSmall
        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            // shopping_cart
            codePoint: 0xE8CC
            font.pixelSize: Theme.iconHuge
            color: Theme.textTertiary
            opacity: Theme.listEmptyIconOpacity
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: I18n.t("Noch keine Liste")
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textLarge
            font.weight: Font.DemiBold
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: I18n.t("Legt eure Einkaufsliste an — alle im Chat sehen denselben Stand, jeder kann abhaken. Ende-zu-Ende verschlüsselt.")
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textBody
        }
        Button {
            objectName: "shoppingEmptyCreate"
            Layout.alignment: Qt.AlignHCenter
            highlighted: true
            text: "+ " + I18n.t("Liste anlegen")
            onClicked: newList.start()
        }
    }

    ListView {
        id: cards
        objectName: "shoppingCards"
        anchors.fill: parent
        visible: !shopping.loading && shopping.lists.count > 0
        model: shopping.lists
        spacing: Theme.spacingSmall
        topMargin: Theme.spacingMedium
        leftMargin: Theme.spacingMedium
        rightMargin: Theme.spacingMedium
        bottomMargin: Theme.listFabClearance
        clip: true
        delegate: ListCard {
            width: cards.width - cards.leftMargin - cards.rightMargin
        }
    }

    RoundButton {
        objectName: "shoppingAdd"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        width: Theme.buttonHeight
        height: Theme.buttonHeight
        highlighted: true
        text: "+"
        font.pixelSize: Theme.textTitle
        onClicked: newList.start()
    }

    component ListCard: Rectangle {
        id: card
        required property string key
        required property string name
        required property string line
        required property bool muted
        required property bool adminOnly

        objectName: "shoppingCard_" + card.key
        implicitHeight: cardRow.implicitHeight + 2 * Theme.spacingMedium
        color: Theme.cardBackground
        radius: Theme.radiusSmall

        MouseArea {
            objectName: "shoppingCardTap"
            anchors.fill: parent
            onClicked: shopping.openList(card.key)
        }

        RowLayout {
            id: cardRow
            anchors.fill: parent
            anchors.margins: Theme.spacingMedium
            spacing: Theme.spacingMedium
            Rectangle {
                implicitWidth: Theme.listLeadingBox
                implicitHeight: Theme.listLeadingBox
                radius: Theme.radiusSmall
                color: Qt.alpha(Theme.primary, Theme.listLeadingTint)
                MaterialIcon {
                    anchors.centerIn: parent
                    // shopping_cart
                    codePoint: 0xE8CC
                    font.pixelSize: Theme.iconSmall
                    color: Theme.primary
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingTiny
                Label {
                    objectName: "shoppingCardName"
                    Layout.fillWidth: true
                    text: card.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                    font.weight: Font.DemiBold
                }
                Label {
                    objectName: "shoppingCardLine"
                    Layout.fillWidth: true
                    text: card.line
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: card.muted ? Theme.textTertiary : Theme.textSecondary
                    font.pixelSize: Theme.textSmall
                }
                RowLayout {
                    visible: card.adminOnly
                    spacing: Theme.spacingTiny
                    MaterialIcon {
                        // admin_panel_settings
                        codePoint: 0xEF3D
                        font.pixelSize: Theme.textCaption
                        color: Theme.textTertiary
                    }
                    Label {
                        objectName: "shoppingCardAdminOnly"
                        text: I18n.t("Nur Admins verteilen")
                        textFormat: Text.PlainText
                        color: Theme.textTertiary
                        font.pixelSize: Theme.textCaption
                    }
                }
            }
            MaterialIcon {
                // chevron_right
                codePoint: 0xE5CC
                font.pixelSize: Theme.iconSmall
                color: Theme.textTertiary
            }
        }
    }

    Dialog {
        id: newList
        objectName: "shoppingNewList"
        property bool adminOnly: false

        function start() {
            nameField.text = "";
            newList.adminOnly = false;
            newList.open();
        }

        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(screen.width - 2 * Theme.spacingLarge, Theme.dialogWidth)
        title: I18n.t("Liste anlegen")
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
                objectName: "shoppingNewListName"
                Layout.fillWidth: true
                placeholderText: I18n.t("z. B. Supermarkt")
                onAccepted: {
                    if (shopping.canCreate(nameField.text))
                        newList.accept();
                }
            }
            Label {
                Layout.topMargin: Theme.spacingSmall
                text: I18n.t("Wer darf Einträge zuweisen?")
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
                font.weight: Font.DemiBold
            }
            ModeRow {
                objectName: "shoppingModeEveryone"
                Layout.fillWidth: true
                chosen: !newList.adminOnly
                title: "Jeder weist sich selbst zu"
                subtitle: I18n.t("Jeder nimmt sich, was er besorgt")
                onClicked: newList.adminOnly = false
            }
            ModeRow {
                objectName: "shoppingModeAdminOnly"
                Layout.fillWidth: true
                chosen: newList.adminOnly
                title: "Nur Admins verteilen"
                subtitle: I18n.t("Nur wer im Chat Admin ist, verteilt die Einträge")
                onClicked: newList.adminOnly = true
            }
        }

        footer: DialogButtonBox {
            Button {
                objectName: "shoppingNewListCancel"
                text: PluginLabels.cancel()
                flat: true
                onClicked: newList.reject()
            }
            Button {
                objectName: "shoppingNewListCreate"
                text: I18n.t("Anlegen")
                flat: true
                enabled: shopping.canCreate(nameField.text)
                onClicked: newList.accept()
            }
        }
        onAccepted: shopping.createList(nameField.text, newList.adminOnly)
    }

    component ModeRow: AbstractButton {
        id: modeRow
        property bool chosen
        property string title
        property string subtitle

        implicitHeight: implicitContentHeight + Theme.spacingSmall
        contentItem: RowLayout {
            spacing: Theme.spacingMedium
            MaterialIcon {
                // radio_button_checked / radio_button_unchecked
                codePoint: modeRow.chosen ? 0xE837 : 0xE836
                font.pixelSize: Theme.iconSmall
                color: modeRow.chosen ? Theme.primary : Theme.textTertiary
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Label {
                    Layout.fillWidth: true
                    text: modeRow.title
                    textFormat: Text.PlainText
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                }
                Label {
                    Layout.fillWidth: true
                    text: modeRow.subtitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textSmall
                }
            }
        }
    }
}
