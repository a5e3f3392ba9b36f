pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// The report's data: "Neue Abrechnung" on the list, "Angaben" on the report. The dates live in
// the controller (a start after the end moves the end); the confirm button waits for a title.
Dialog {
    id: dialog

    // The list's or the report's controller: draftStart, draftEnd, their ISO days and the pickers.
    property var controller
    property string confirmText

    signal confirmed(string title, string destination, string purpose)

    function start(heading, confirm, values) {
        dialog.title = heading;
        dialog.confirmText = confirm;
        titleField.text = values.title === undefined ? "" : values.title;
        destinationField.text = values.destination === undefined ? "" : values.destination;
        purposeField.text = values.purpose === undefined ? "" : values.purpose;
        dialog.open();
        titleField.forceActiveFocus();
    }

    objectName: "expenseReportDialog"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth
        ColumnLayout {
            width: parent.width
            spacing: Theme.spacingSmall
            Label {
                text: I18n.t("Bezeichnung")
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSmall
                color: Theme.textSecondary
            }
            TextField {
                id: titleField
                objectName: "expenseReportTitleField"
                Layout.fillWidth: true
                placeholderText: I18n.t("z. B. Kundentermin Hamburg")
            }
            Label {
                text: I18n.t("Reiseziel")
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSmall
                color: Theme.textSecondary
            }
            TextField {
                id: destinationField
                objectName: "expenseReportDestinationField"
                Layout.fillWidth: true
            }
            Label {
                text: I18n.t("Anlass")
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSmall
                color: Theme.textSecondary
            }
            TextField {
                id: purposeField
                objectName: "expenseReportPurposeField"
                Layout.fillWidth: true
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingSmall
                Button {
                    objectName: "expenseReportFrom"
                    Layout.fillWidth: true
                    flat: true
                    text: I18n.t("Von") + ": " + (dialog.controller ? dialog.controller.draftStart : "")
                    onClicked: {
                        dates.forEnd = false;
                        dates.pickDate(dialog.controller.draftStartIso, "2020-01-01", "2100-01-01");
                    }
                }
                Button {
                    objectName: "expenseReportTo"
                    Layout.fillWidth: true
                    flat: true
                    text: I18n.t("Bis") + ": " + (dialog.controller ? dialog.controller.draftEnd : "")
                    onClicked: {
                        dates.forEnd = true;
                        dates.pickDate(dialog.controller.draftEndIso, dialog.controller.draftStartIso, "2100-01-01");
                    }
                }
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "expenseReportDialogCancel"
            flat: true
            text: PluginLabels.cancel()
            onClicked: dialog.reject()
        }
        Button {
            objectName: "expenseReportDialogConfirm"
            flat: true
            enabled: titleField.text.trim().length > 0
            text: dialog.confirmText
            onClicked: {
                dialog.accept();
                dialog.confirmed(titleField.text, destinationField.text, purposeField.text);
            }
        }
    }

    DatePickerDialog {
        id: dates
        property bool forEnd: false
        onPicked: (year, month, day) => {
            if (dates.forEnd)
                dialog.controller.pickDraftEnd(year, month, day);
            else
                dialog.controller.pickDraftStart(year, month, day);
        }
    }
}
