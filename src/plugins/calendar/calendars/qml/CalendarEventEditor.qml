pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Calendar
import Vynora.Elements
import Vynora.Plugins
import Vynora.Shared

// "Neuer Termin": title, description, the date (today to a year ahead), start and end, and the
// category when the room has any. "Erstellen" closes with the result only for a title and an
// end after the start.
Dialog {
    id: dialog

    property var categories: []
    readonly property CalendarEventEditorController controller: form
    // "Keine", then the categories' names.
    readonly property var choiceNames: {
        const names = [CalendarWords.of("none")];
        for (let index = 0; index < dialog.categories.length; ++index)
            names.push(dialog.categories[index].name);
        return names;
    }

    signal saved(var result)

    objectName: "calendarEventEditor"
    title: CalendarWords.of("newEvent")
    modal: true
    parent: Overlay.overlay
    anchors.centerIn: Overlay.overlay
    width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)

    function openEditor(categories) {
        form.start();
        dialog.categories = categories;
        titleField.text = "";
        descriptionField.text = "";
        categoryChoice.currentIndex = 0;
        dialog.open();
        titleField.forceActiveFocus();
    }

    CalendarEventEditorController {
        id: form
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingSmall
        TextField {
            id: titleField
            objectName: "calendarEditorTitle"
            Layout.fillWidth: true
            placeholderText: PluginLabels.title()
            onTextEdited: form.title = text
        }
        TextArea {
            id: descriptionField
            objectName: "calendarEditorDescription"
            Layout.fillWidth: true
            placeholderText: CalendarWords.of("description")
            wrapMode: TextEdit.Wrap
            onTextChanged: form.description = text
        }
        ItemDelegate {
            objectName: "calendarEditorDate"
            Layout.fillWidth: true
            text: form.dateText
            onClicked: datePicker.pickDate(form.date, form.firstDay, form.lastDay)
        }
        ItemDelegate {
            objectName: "calendarEditorStart"
            Layout.fillWidth: true
            text: CalendarWords.of("start") + ": " + form.startText
            onClicked: {
                timePicker.forStart = true;
                timePicker.pickTime(form.startHour % 24, form.startMinute);
            }
        }
        ItemDelegate {
            objectName: "calendarEditorEnd"
            Layout.fillWidth: true
            text: CalendarWords.of("end") + ": " + form.endText
            onClicked: {
                timePicker.forStart = false;
                timePicker.pickTime(form.endHour % 24, form.endMinute);
            }
        }
        ComboBox {
            id: categoryChoice
            objectName: "calendarEditorCategory"
            Layout.fillWidth: true
            visible: dialog.categories.length > 0
            displayText: currentIndex <= 0 ? CalendarWords.of("none") : dialog.categories[currentIndex - 1].name
            model: dialog.choiceNames
            onActivated: index => form.categoryId = index <= 0 ? "" : dialog.categories[index - 1].id
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "calendarEditorCancel"
            text: PluginLabels.cancel()
            flat: true
            onClicked: dialog.close()
        }
        Button {
            objectName: "calendarEditorCreate"
            text: CalendarWords.of("create")
            highlighted: true
            onClicked: {
                const result = form.save();
                if (Object.keys(result).length === 0)
                    return;
                dialog.close();
                dialog.saved(result);
            }
        }
    }

    DatePickerDialog {
        id: datePicker
        onPicked: (year, month, day) => form.setDate(year, month, day)
    }
    TimePickerDialog {
        id: timePicker
        property bool forStart: true
        onPicked: (hour, minute) => {
            if (timePicker.forStart)
                form.setStartTime(hour, minute);
            else
                form.setEndTime(hour, minute);
        }
    }
}
