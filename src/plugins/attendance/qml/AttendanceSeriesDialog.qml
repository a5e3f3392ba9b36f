pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Attendance
import Vynora.Elements
import Vynora.Plugins
import Vynora.Shared

// "Termin hinzufügen": the title, "Einzel" / "Wöchentlich" / "Monatlich", the date or start date,
// the weekday chips of a weekly series and "Bis zum". "Speichern" gives the choices only with a
// title, and for a weekly series with a weekday.
Dialog {
    id: dialog

    readonly property AttendanceSeriesForm form: series

    signal chosen(var result)

    objectName: "attendanceSeriesDialog"
    title: AttendanceWords.of("addSession")
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)

    function start() {
        series.reset();
        dialog.open();
    }

    AttendanceSeriesForm {
        id: series
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingSmall
        TextField {
            id: titleField
            objectName: "attendanceSeriesTitle"
            Layout.fillWidth: true
            placeholderText: PluginLabels.title()
            text: series.title
            onTextEdited: series.title = text
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 0
            Repeater {
                model: ["single", "weekly", "monthly"]
                delegate: Button {
                    id: segment
                    required property string modelData
                    objectName: "attendanceSeriesMode_" + segment.modelData
                    Layout.fillWidth: true
                    text: AttendanceWords.of(segment.modelData)
                    checkable: true
                    checked: series.mode === segment.modelData
                    highlighted: checked
                    onClicked: series.mode = segment.modelData
                }
            }
        }
        ItemDelegate {
            objectName: "attendanceSeriesStart"
            Layout.fillWidth: true
            text: (series.mode === "single" ? AttendanceWords.of("date") : AttendanceWords.of("startDate")) + ": " + series.startText
            onClicked: startPicker.pickDate(series.startDay, "2020-01-01", "2100-01-01")
        }
        Flow {
            Layout.fillWidth: true
            visible: series.mode === "weekly"
            spacing: Theme.spacingTiny
            Repeater {
                model: ["Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"]
                delegate: Button {
                    id: chip
                    required property string modelData
                    required property int index
                    objectName: "attendanceSeriesDay_" + (chip.index + 1)
                    text: chip.modelData
                    checkable: true
                    checked: series.weekdayMask.charAt(chip.index) === "1"
                    highlighted: checked
                    onClicked: series.toggleWeekday(chip.index + 1)
                }
            }
        }
        ItemDelegate {
            objectName: "attendanceSeriesUntil"
            Layout.fillWidth: true
            visible: series.mode !== "single"
            text: AttendanceWords.of("until") + ": " + series.untilText
            onClicked: untilPicker.pickDate(series.untilDay, series.startDay, "2100-01-01")
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "attendanceSeriesCancel"
            text: PluginLabels.cancel()
            flat: true
            onClicked: dialog.reject()
        }
        Button {
            objectName: "attendanceSeriesSave"
            text: PluginLabels.save()
            flat: true
            palette.buttonText: Theme.primary
            onClicked: {
                const result = series.submit();
                if (Object.keys(result).length === 0)
                    return;
                dialog.close();
                dialog.chosen(result);
            }
        }
    }

    onOpened: titleField.forceActiveFocus()

    DatePickerDialog {
        id: startPicker
        onPicked: (year, month, day) => series.pickStart(year, month, day)
    }
    DatePickerDialog {
        id: untilPicker
        onPicked: (year, month, day) => series.pickUntil(year, month, day)
    }
}
