pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// How a date poll's slot is picked: the date, then whether it holds all day, then (for a timed
// slot) the time. `picked` comes only when every step was answered.
Item {
    id: picker

    // "yyyy-MM-dd".
    property string initialDate
    property string firstDate
    property string lastDate
    property int initialHour: 19
    // The all-day question's texts: the title for a day, the question, both answers.
    property var titleOf: function (year, month, day) {
        return "";
    }
    property string question
    property string allDayLabel
    property string timeLabel

    property int year: 0
    property int month: 0
    property int day: 0

    signal picked(int year, int month, int day, bool allDay, int hour, int minute)

    function start() {
        dates.pickDate(picker.initialDate, picker.firstDate, picker.lastDate);
    }

    DatePickerDialog {
        id: dates
        parent: Overlay.overlay
        onPicked: (year, month, day) => {
            picker.year = year;
            picker.month = month;
            picker.day = day;
            allDayQuestion.title = picker.titleOf(year, month, day);
            allDayQuestion.open();
        }
    }

    Dialog {
        id: allDayQuestion
        objectName: "allDayQuestion"
        parent: Overlay.overlay
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(Overlay.overlay ? Overlay.overlay.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)

        ColumnLayout {
            anchors.fill: parent
            Label {
                Layout.fillWidth: true
                text: picker.question
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "allDayPickTime"
                text: picker.timeLabel
                flat: true
                onClicked: {
                    allDayQuestion.close();
                    times.pickTime(picker.initialHour, 0);
                }
            }
            Button {
                objectName: "allDayWhole"
                text: picker.allDayLabel
                highlighted: true
                onClicked: {
                    allDayQuestion.close();
                    picker.picked(picker.year, picker.month, picker.day, true, 0, 0);
                }
            }
        }
    }

    TimePickerDialog {
        id: times
        parent: Overlay.overlay
        onPicked: (hour, minute) => picker.picked(picker.year, picker.month, picker.day, false, hour, minute)
    }
}
