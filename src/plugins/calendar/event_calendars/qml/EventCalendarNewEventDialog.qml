pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vynora.Calendar
import Vynora.Elements
import Vynora.Plugins
import Vynora.Shared

// "Neuer Termin": the title, the day (30 days back to 730 ahead), all day or from and until,
// the category (preset from the board's filter), the place and the description. "Speichern"
// is always enabled; a blank title saves nothing. An end before the start is kept as chosen.
Dialog {
    id: dialog

    required property EventCalendarBoardController board
    property string day: ""
    property bool allDay: false
    property int fromHour: 10
    property int fromMinute: 0
    property int untilHour: 12
    property int untilMinute: 0
    property string categoryId: ""
    readonly property var choiceNames: {
        const names = [dialog.board.text("Keine")];
        for (let index = 0; index < dialog.board.categories.length; ++index)
            names.push(dialog.board.categories[index].name);
        return names;
    }

    objectName: "eventCalendarNewEventDialog"
    title: dialog.board.text("Neuer Termin")
    modal: true
    parent: Overlay.overlay
    anchors.centerIn: Overlay.overlay
    width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)
    standardButtons: Dialog.NoButton

    function indexOfCategory(id: string): int {
        for (let index = 0; index < dialog.board.categories.length; ++index) {
            if (dialog.board.categories[index].id === id)
                return index + 1;
        }
        return 0;
    }

    function openDialog() {
        titleField.text = "";
        placeField.text = "";
        descriptionField.text = "";
        dialog.day = dialog.board.today();
        dialog.allDay = false;
        dialog.fromHour = 10;
        dialog.fromMinute = 0;
        dialog.untilHour = 12;
        dialog.untilMinute = 0;
        dialog.categoryId = dialog.board.filterId;
        categoryChoice.currentIndex = dialog.indexOfCategory(dialog.categoryId);
        dialog.open();
        titleField.forceActiveFocus();
    }

    Column {
        width: parent.width
        spacing: Theme.spacingSmall
        TextField {
            id: titleField
            objectName: "eventCalendarEventTitle"
            width: parent.width
            placeholderText: "Titel"
        }
        ItemDelegate {
            objectName: "eventCalendarEventDay"
            width: parent.width
            onClicked: dayPicker.pickDate(dialog.day, dialog.board.firstDay, dialog.board.lastDay)
            contentItem: Row {
                spacing: Theme.spacingSmall
                MaterialIcon {
                    // calendar_today
                    codePoint: 0xE935
                    color: Theme.textSecondary
                    font.pixelSize: Theme.iconSmall
                }
                Label {
                    objectName: "eventCalendarEventDayText"
                    text: dialog.board.dayText(dialog.day)
                    textFormat: Text.PlainText
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                }
            }
        }
        Switch {
            objectName: "eventCalendarEventAllDay"
            text: dialog.board.text("Ganztägig")
            checked: dialog.allDay
            onToggled: dialog.allDay = checked
        }
        Row {
            width: parent.width
            visible: !dialog.allDay
            spacing: Theme.spacingSmall
            ItemDelegate {
                objectName: "eventCalendarEventFrom"
                width: (parent.width - Theme.spacingSmall) / 2
                text: "Von " + dialog.board.timeText(dialog.fromHour, dialog.fromMinute)
                onClicked: {
                    timePicker.forStart = true;
                    timePicker.pickTime(dialog.fromHour, dialog.fromMinute);
                }
            }
            ItemDelegate {
                objectName: "eventCalendarEventUntil"
                width: (parent.width - Theme.spacingSmall) / 2
                text: "Bis " + dialog.board.timeText(dialog.untilHour, dialog.untilMinute)
                onClicked: {
                    timePicker.forStart = false;
                    timePicker.pickTime(dialog.untilHour, dialog.untilMinute);
                }
            }
        }
        ComboBox {
            id: categoryChoice
            objectName: "eventCalendarEventCategory"
            width: parent.width
            visible: dialog.board.categories.length > 0
            model: dialog.choiceNames
            displayText: PluginLabels.category() + ": " + (currentIndex <= 0 ? dialog.board.text("Keine") : dialog.board.categories[currentIndex - 1].name)
            onActivated: index => dialog.categoryId = index <= 0 ? "" : dialog.board.categories[index - 1].id
            delegate: ItemDelegate {
                id: choice
                required property int index
                required property var modelData
                objectName: "eventCalendarEventCategory_" + choice.index
                width: ListView.view ? ListView.view.width : implicitWidth
                text: choice.modelData
                palette.text: choice.index === 0 ? Theme.textSecondary : Theme.textPrimary
            }
        }
        Row {
            width: parent.width
            spacing: Theme.spacingSmall
            MaterialIcon {
                id: placeIcon
                anchors.verticalCenter: parent.verticalCenter
                // place
                codePoint: 0xE55F
                color: Theme.textSecondary
                font.pixelSize: Theme.iconSmall
            }
            TextField {
                id: placeField
                objectName: "eventCalendarEventPlace"
                width: parent.width - placeIcon.width - Theme.spacingSmall
                placeholderText: dialog.board.text("Standort")
            }
        }
        ScrollView {
            width: parent.width
            height: Math.min(descriptionField.implicitHeight, 3 * descriptionField.font.pixelSize * 1.6 + descriptionField.topPadding + descriptionField.bottomPadding)
            TextArea {
                id: descriptionField
                objectName: "eventCalendarEventDescription"
                placeholderText: dialog.board.text("Beschreibung")
                wrapMode: TextEdit.Wrap
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "eventCalendarEventCancel"
            flat: true
            text: PluginLabels.cancel()
            onClicked: dialog.close()
        }
        Button {
            objectName: "eventCalendarEventSave"
            highlighted: true
            text: PluginLabels.save()
            onClicked: {
                dialog.close();
                dialog.board.saveEvent(titleField.text, dialog.day, dialog.allDay, dialog.fromHour, dialog.fromMinute, dialog.untilHour, dialog.untilMinute, dialog.categoryId, placeField.text, descriptionField.text);
            }
        }
    }

    DatePickerDialog {
        id: dayPicker
        onPicked: (year, month, day) => dialog.day = year + "-" + String(month).padStart(2, "0") + "-" + String(day).padStart(2, "0")
    }
    TimePickerDialog {
        id: timePicker
        property bool forStart: true
        onPicked: (hour, minute) => {
            if (timePicker.forStart) {
                dialog.fromHour = hour;
                dialog.fromMinute = minute;
            } else {
                dialog.untilHour = hour;
                dialog.untilMinute = minute;
            }
        }
    }
}
