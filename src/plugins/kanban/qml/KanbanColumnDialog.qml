import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// "Spalte hinzufügen": the name and one of six colours (Indigo first); a blank name does nothing.
// Choosing a colour keeps the typed name.
Dialog {
    id: dialog

    property var colours: []
    property var names: []

    signal create(string name, color colour)

    objectName: "kanbanColumnDialog"
    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    title: I18n.t("Spalte hinzufügen")
    standardButtons: Dialog.NoButton
    onAboutToShow: {
        columnName.text = "";
        choice.chosen = 0;
        columnName.forceActiveFocus();
    }

    ColumnLayout {
        width: parent.width
        spacing: Theme.spacingMedium
        TextField {
            id: columnName
            objectName: "kanbanColumnName"
            Layout.fillWidth: true
            placeholderText: I18n.t("Spaltenname")
        }
        KanbanColourChoice {
            id: choice
            Layout.fillWidth: true
            namePrefix: "kanbanColumnColour_"
            colours: dialog.colours
            names: dialog.names
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "kanbanColumnCancel"
            flat: true
            text: PluginLabels.cancel()
            onClicked: dialog.close()
        }
        Button {
            objectName: "kanbanColumnCreate"
            flat: true
            text: I18n.t("Erstellen")
            onClicked: dialog.create(columnName.text, choice.chosenColour)
        }
    }
}
