import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// "Karte hinzufügen": the title; a blank one does nothing. The board closes the dialog once the
// card is written; a failed write keeps it with its input.
Dialog {
    id: dialog

    signal create(string title)

    objectName: "kanbanCardDialog"
    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    title: I18n.t("Karte hinzufügen")
    standardButtons: Dialog.NoButton
    onAboutToShow: {
        cardTitle.text = "";
        cardTitle.forceActiveFocus();
    }

    TextField {
        id: cardTitle
        objectName: "kanbanCardTitle"
        width: parent.width
        placeholderText: PluginLabels.title()
        onAccepted: dialog.create(cardTitle.text)
    }

    footer: DialogButtonBox {
        Button {
            objectName: "kanbanCardCancel"
            flat: true
            text: PluginLabels.cancel()
            onClicked: dialog.close()
        }
        Button {
            objectName: "kanbanCardCreate"
            flat: true
            text: I18n.t("Erstellen")
            onClicked: dialog.create(cardTitle.text)
        }
    }
}
