import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Kanban
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// "Board erstellen": the name, channel or section and its place. "Erstellen" needs a name; a
// failed write keeps the dialog with its input; a written board gets its three default columns.
Dialog {
    id: dialog

    required property KanbanBoardListController lists
    property bool onSection: false
    property string chosen: ""
    readonly property var offered: dialog.onSection ? dialog.lists.sections : dialog.lists.channels

    objectName: "kanbanCreateDialog"
    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    title: I18n.t("Board erstellen")
    standardButtons: Dialog.NoButton
    onAboutToShow: {
        boardName.text = "";
        dialog.onSection = false;
        dialog.chosen = dialog.lists.targetFor(false, "");
        boardName.forceActiveFocus();
    }

    function choose(section: bool) {
        dialog.onSection = section;
        dialog.chosen = dialog.lists.targetFor(section, dialog.chosen);
    }

    ColumnLayout {
        width: parent.width
        spacing: Theme.spacingSmall

        TextField {
            id: boardName
            objectName: "kanbanBoardName"
            Layout.fillWidth: true
            placeholderText: I18n.t("Board-Name")
        }
        RowLayout {
            RadioButton {
                objectName: "kanbanOnChannel"
                checked: !dialog.onSection
                text: PluginLabels.channel()
                onClicked: dialog.choose(false)
            }
            RadioButton {
                objectName: "kanbanOnSection"
                checked: dialog.onSection
                text: I18n.t("Bereich")
                onClicked: dialog.choose(true)
            }
        }
        ComboBox {
            id: target
            objectName: "kanbanTarget"
            Layout.fillWidth: true
            visible: dialog.offered.length > 0
            model: dialog.offered
            textRole: "name"
            valueRole: "id"
            currentIndex: Math.max(0, target.indexOfValue(dialog.chosen))
            onActivated: dialog.chosen = target.currentValue
            delegate: ItemDelegate {
                id: place
                required property var modelData
                objectName: "kanbanTarget_" + place.modelData.id
                width: ListView.view ? ListView.view.width : implicitWidth
                text: place.modelData.name
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "kanbanCreateCancel"
            flat: true
            text: PluginLabels.cancel()
            onClicked: dialog.close()
        }
        Button {
            objectName: "kanbanCreateConfirm"
            flat: true
            enabled: boardName.text.trim().length > 0
            text: I18n.t("Erstellen")
            onClicked: dialog.lists.create(boardName.text, dialog.onSection, dialog.chosen)
        }
    }
}
