import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui
import Vynora.Sprint

// "Sprint erstellen": name, optional goal and the two date tiles (the picker from 1 January of
// the previous year to 1 January of the year after next). An empty name creates nothing.
Dialog {
    id: dialog

    signal create(string name, string goal, string start, string end)

    objectName: "createSprintDialog"
    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    title: I18n.t("Sprint erstellen")
    standardButtons: Dialog.NoButton
    onAboutToShow: {
        sprintName.text = "";
        sprintGoal.text = "";
        dates.clear();
        sprintName.forceActiveFocus();
    }

    SprintDialogState {
        id: dates
    }

    ColumnLayout {
        width: parent.width
        spacing: Theme.spacingSmall

        TextField {
            id: sprintName
            objectName: "sprintName"
            Layout.fillWidth: true
            placeholderText: I18n.t("Sprint-Name")
        }
        TextArea {
            id: sprintGoal
            objectName: "sprintGoal"
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.buttonHeight * 2
            wrapMode: TextEdit.Wrap
            placeholderText: I18n.t("Sprint-Ziel (optional)")
        }
        RowLayout {
            Layout.fillWidth: true
            ItemDelegate {
                objectName: "sprintStartTile"
                Layout.fillWidth: true
                text: dates.startText === "" ? I18n.t("Start") : dates.startText
                palette.text: dates.startText === "" ? Theme.textSecondary : Theme.textPrimary
                onClicked: {
                    picker.forStart = true;
                    picker.pickDate(dates.initialDay(true), dates.firstDay, dates.lastDay);
                }
            }
            ItemDelegate {
                objectName: "sprintEndTile"
                Layout.fillWidth: true
                text: dates.endText === "" ? I18n.t("Ende") : dates.endText
                palette.text: dates.endText === "" ? Theme.textSecondary : Theme.textPrimary
                onClicked: {
                    picker.forStart = false;
                    picker.pickDate(dates.initialDay(false), dates.firstDay, dates.lastDay);
                }
            }
        }
    }

    DatePickerDialog {
        id: picker
        property bool forStart: true
        onPicked: (year, month, day) => dates.setDate(picker.forStart, year, month, day)
    }

    footer: DialogButtonBox {
        Button {
            objectName: "sprintDialogCancel"
            flat: true
            text: PluginLabels.cancel()
            onClicked: dialog.close()
        }
        Button {
            objectName: "sprintDialogCreate"
            highlighted: true
            text: I18n.t("Erstellen")
            onClicked: {
                if (sprintName.text.trim() === "")
                    return;
                dialog.create(sprintName.text.trim(), sprintGoal.text.trim(), dates.start, dates.end);
                dialog.close();
            }
        }
    }
}
