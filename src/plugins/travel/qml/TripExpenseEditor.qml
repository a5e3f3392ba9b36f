import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Travel
import Vynora.Ui

// "Ausgabe hinzufügen", also for an existing expense: the category, the description and the
// amount in euros. "Erstellen" writes through the tab (nothing without a description or a
// readable amount) and the sheet closes only once the write succeeded.
TripSheet {
    id: editor

    required property TripBudgetTab tab
    property string expenseId
    property string category

    // Opens on the expense's values (a new one for an empty id).
    function start(expenseId) {
        const values = editor.tab.editorValues(expenseId);
        editor.expenseId = expenseId;
        editor.category = values["category"];
        descField.text = values["desc"];
        amountField.text = values["amount"];
        editor.open();
    }

    objectName: "tripExpenseEditor"
    title: I18n.t("Ausgabe hinzufügen")

    Connections {
        target: editor.tab
        function onEditorClosed() {
            editor.close();
        }
    }

    TripChoiceChips {
        objectName: "expenseCategory"
        choices: editor.tab.categories
        chosen: editor.category
        onPicked: key => editor.category = key
    }
    TextField {
        id: descField
        objectName: "expenseDescField"
        Layout.fillWidth: true
        placeholderText: I18n.t("Beschreibung")
    }
    TextField {
        id: amountField
        objectName: "expenseAmountField"
        Layout.fillWidth: true
        placeholderText: I18n.t("Betrag") + " (€)"
        inputMethodHints: Qt.ImhFormattedNumbersOnly
    }
    Button {
        objectName: "expenseSave"
        Layout.fillWidth: true
        highlighted: true
        text: I18n.t("Erstellen")
        onClicked: editor.tab.saveExpense(editor.expenseId, editor.category, descField.text, amountField.text)
    }
}
