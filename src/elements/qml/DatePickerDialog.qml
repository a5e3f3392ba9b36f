pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared
import Vynora.Ui

// The date picker: a month grid between a first and a last day, the chosen day marked.
// pickDate(initial, first, last, help) opens it (days as "yyyy-MM-dd"); `picked` gives the day,
// `dismissed` tells that none was chosen.
Dialog {
    id: dialog

    property int firstKey: 0
    property int lastKey: 0
    property int chosenYear: 0
    property int chosenMonth: 0
    property int chosenDay: 0
    property int shownYear: 2000
    // 0 to 11, as the month grid counts.
    property int shownMonth: 0
    property string helpText
    property bool answered: false

    signal picked(int year, int month, int day)
    signal dismissed

    objectName: "datePickerDialog"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)

    function keyOf(year, month, day) {
        return year * 10000 + month * 100 + day;
    }
    function parts(text) {
        const found = text.split("-");
        return [Number(found[0]), Number(found[1]), Number(found[2])];
    }
    function pickDate(initial, first, last, help) {
        const start = dialog.parts(initial);
        const from = dialog.parts(first);
        const to = dialog.parts(last);
        dialog.firstKey = dialog.keyOf(from[0], from[1], from[2]);
        dialog.lastKey = dialog.keyOf(to[0], to[1], to[2]);
        dialog.chosenYear = start[0];
        dialog.chosenMonth = start[1];
        dialog.chosenDay = start[2];
        dialog.shownYear = start[0];
        dialog.shownMonth = start[1] - 1;
        dialog.helpText = help === undefined ? "" : help;
        dialog.answered = false;
        dialog.open();
    }
    function showMonth(step) {
        let month = dialog.shownMonth + step;
        let year = dialog.shownYear;
        if (month < 0) {
            month = 11;
            year -= 1;
        } else if (month > 11) {
            month = 0;
            year += 1;
        }
        dialog.shownMonth = month;
        dialog.shownYear = year;
    }
    readonly property bool canGoBack: dialog.keyOf(dialog.shownYear, dialog.shownMonth + 1, 1) > dialog.firstKey
    readonly property bool canGoOn: dialog.keyOf(dialog.shownYear, dialog.shownMonth + 1, 31) < dialog.lastKey
    readonly property bool chosenInRange: {
        const key = dialog.keyOf(dialog.chosenYear, dialog.chosenMonth, dialog.chosenDay);
        return key >= dialog.firstKey && key <= dialog.lastKey;
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingSmall

        Label {
            Layout.fillWidth: true
            visible: dialog.helpText !== ""
            text: dialog.helpText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
        RowLayout {
            Layout.fillWidth: true
            ToolButton {
                objectName: "datePickerPrevious"
                text: "‹"
                enabled: dialog.canGoBack
                onClicked: dialog.showMonth(-1)
            }
            Label {
                objectName: "datePickerMonth"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Qt.locale(I18n.languageCode).standaloneMonthName(dialog.shownMonth) + " " + dialog.shownYear
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
                font.weight: Font.DemiBold
            }
            ToolButton {
                objectName: "datePickerNext"
                text: "›"
                enabled: dialog.canGoOn
                onClicked: dialog.showMonth(1)
            }
        }
        // Monday first, as the calendars of this app count the week.
        Row {
            Layout.fillWidth: true
            Repeater {
                model: 7
                delegate: Label {
                    required property int index
                    width: days.width / 7
                    horizontalAlignment: Text.AlignHCenter
                    text: Qt.locale(I18n.languageCode).dayName((index + 1) % 7, Locale.ShortFormat)
                    textFormat: Text.PlainText
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textSmall
                }
            }
        }
        // Six weeks from the Monday on or before the first of the shown month.
        Grid {
            id: days
            objectName: "datePickerGrid"
            Layout.fillWidth: true
            columns: 7
            readonly property date firstCell: {
                const first = new Date(dialog.shownYear, dialog.shownMonth, 1, 12);
                const back = (first.getDay() + 6) % 7;
                return new Date(dialog.shownYear, dialog.shownMonth, 1 - back, 12);
            }
            Repeater {
                model: 42
                delegate: AbstractButton {
                    id: cell
                    required property int index
                    readonly property date day: new Date(days.firstCell.getFullYear(), days.firstCell.getMonth(), days.firstCell.getDate() + cell.index, 12)
                    readonly property int year: cell.day.getFullYear()
                    readonly property int month: cell.day.getMonth() + 1
                    readonly property int dayOfMonth: cell.day.getDate()
                    readonly property int key: dialog.keyOf(cell.year, cell.month, cell.dayOfMonth)
                    readonly property bool inMonth: cell.month === dialog.shownMonth + 1
                    readonly property bool chosen: cell.inMonth && cell.key === dialog.keyOf(dialog.chosenYear, dialog.chosenMonth, dialog.chosenDay)

                    objectName: cell.inMonth ? "datePickerDay_" + cell.year + "_" + cell.month + "_" + cell.dayOfMonth : ""
                    enabled: cell.inMonth && cell.key >= dialog.firstKey && cell.key <= dialog.lastKey
                    width: days.width / 7
                    height: Theme.iconMedium
                    background: Rectangle {
                        radius: height / 2
                        color: cell.chosen ? Theme.primary : "transparent"
                    }
                    contentItem: Label {
                        visible: cell.inMonth
                        text: cell.dayOfMonth
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: cell.chosen ? Theme.onBadge : cell.enabled ? Theme.textPrimary : Theme.textFaint
                        font.pixelSize: Theme.textBody
                    }
                    onClicked: {
                        dialog.chosenYear = cell.year;
                        dialog.chosenMonth = cell.month;
                        dialog.chosenDay = cell.dayOfMonth;
                    }
                }
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "datePickerCancel"
            text: I18n.t("Abbrechen")
            flat: true
            onClicked: dialog.reject()
        }
        Button {
            objectName: "datePickerOk"
            text: I18n.t("OK")
            flat: true
            enabled: dialog.chosenInRange
            onClicked: dialog.accept()
        }
    }

    onAccepted: {
        dialog.answered = true;
        dialog.picked(dialog.chosenYear, dialog.chosenMonth, dialog.chosenDay);
    }
    onClosed: {
        if (!dialog.answered)
            dialog.dismissed();
    }
}
