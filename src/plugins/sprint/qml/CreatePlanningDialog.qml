import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui
import Vynora.Sprint

// "Planung erstellen": the name, channel or section with its place, and the linked kanban board
// ("Keine" links none). "Erstellen" needs a name; a failed write keeps the dialog with its input.
Dialog {
    id: dialog

    required property SprintPlanningListController lists
    property bool onSection: false
    property string chosen: ""
    property string linked: "__none__"
    readonly property var offered: dialog.onSection ? dialog.lists.sections : dialog.lists.channels

    objectName: "sprintCreateDialog"
    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    title: I18n.t("Planung erstellen")
    standardButtons: Dialog.NoButton
    onAboutToShow: {
        planningName.text = "";
        dialog.linked = "__none__";
        dialog.choose(false);
        planningName.forceActiveFocus();
    }

    function choose(section: bool) {
        const places = section ? dialog.lists.sections : dialog.lists.channels;
        dialog.onSection = section;
        if (places.length > 0)
            dialog.chosen = places[0].id;
    }

    ColumnLayout {
        width: parent.width
        spacing: Theme.spacingSmall

        TextField {
            id: planningName
            objectName: "sprintPlanningName"
            Layout.fillWidth: true
            placeholderText: I18n.t("Planungsname")
        }
        RowLayout {
            RadioButton {
                objectName: "sprintOnChannel"
                checked: !dialog.onSection
                text: PluginLabels.channel()
                onClicked: dialog.choose(false)
            }
            RadioButton {
                objectName: "sprintOnSection"
                checked: dialog.onSection
                text: I18n.t("Bereich")
                onClicked: dialog.choose(true)
            }
        }
        ComboBox {
            id: target
            objectName: "sprintTarget"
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
                objectName: "sprintTarget_" + place.modelData.id
                width: ListView.view ? ListView.view.width : implicitWidth
                text: place.modelData.name
            }
        }
        Label {
            visible: dialog.lists.boards.length > 0
            text: I18n.t("Verknüpftes Kanban Board")
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
        ComboBox {
            id: board
            objectName: "sprintLinkedBoard"
            Layout.fillWidth: true
            visible: dialog.lists.boards.length > 0
            model: dialog.lists.boardChoices
            textRole: "name"
            valueRole: "id"
            currentIndex: Math.max(0, board.indexOfValue(dialog.linked))
            onActivated: dialog.linked = board.currentValue
            delegate: ItemDelegate {
                id: linkedBoard
                required property var modelData
                objectName: "sprintLinkedBoard_" + linkedBoard.modelData.id
                width: ListView.view ? ListView.view.width : implicitWidth
                text: linkedBoard.modelData.name
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "sprintCreateCancel"
            flat: true
            text: PluginLabels.cancel()
            onClicked: dialog.close()
        }
        Button {
            objectName: "sprintCreateConfirm"
            flat: true
            enabled: planningName.text.trim().length > 0
            text: I18n.t("Erstellen")
            onClicked: dialog.lists.create(planningName.text, dialog.onSection, dialog.chosen, dialog.linked)
        }
    }
}
