pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Calendar
import Vynora.Elements
import Vynora.Shared

// "Veranstaltung vorschlagen" as a bottom sheet: title (focused), the date (yesterday to 730 days
// ahead), start and end, place and description; the button closes it with the result, any other
// way of closing gives none.
Drawer {
    id: sheet

    property bool moderator: false
    readonly property CommunityEventFormController controller: form

    signal submitted(var result)

    function openForm(asModerator) {
        form.start();
        sheet.moderator = asModerator;
        titleField.text = "";
        locationField.text = "";
        descriptionField.text = "";
        sheet.open();
        titleField.forceActiveFocus();
    }

    objectName: "communityEventForm"
    edge: Qt.BottomEdge // qmllint disable type
    width: parent ? parent.width : 0
    // The on-screen keyboard's height below the end; qmllint knows Qt.inputMethod only as a QObject.
    readonly property real keyboardHeight: Qt.inputMethod.keyboardRectangle.height // qmllint disable
    height: Math.min(column.implicitHeight + 2 * Theme.spacingLarge + keyboardHeight,
                     parent ? parent.height : column.implicitHeight)
    modal: true
    parent: Overlay.overlay
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: Theme.surface
    }

    CommunityEventFormController {
        id: form
    }

    ColumnLayout {
        id: column
        x: Theme.spacingLarge
        y: Theme.spacingLarge
        width: sheet.width - 2 * Theme.spacingLarge
        spacing: Theme.spacingMedium

        Text {
            objectName: "communityFormHeading"
            text: CommunityWords.of("propose")
            textFormat: Text.PlainText
            font.pixelSize: Theme.textHeadline
            font.bold: true
            color: Theme.textPrimary
        }
        TextField {
            id: titleField
            objectName: "communityFormTitle"
            Layout.fillWidth: true
            placeholderText: CommunityWords.of("formTitle")
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingSmall
            MaterialIcon {
                // calendar_today
                codePoint: 0xE935
                color: Theme.textSecondary
                font.pixelSize: Theme.iconSmall
            }
            ItemDelegate {
                objectName: "communityFormDate"
                Layout.fillWidth: true
                text: form.dateText
                onClicked: datePicker.pickDate(form.date, form.firstDay, form.lastDay)
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingMedium
            ItemDelegate {
                objectName: "communityFormStart"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: CommunityWords.of("start") + ": " + form.startText
                onClicked: {
                    timePicker.forStart = true;
                    timePicker.pickTime(form.startHour, form.startMinute);
                }
            }
            ItemDelegate {
                objectName: "communityFormEnd"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: CommunityWords.of("end") + ": " + form.endText
                onClicked: {
                    timePicker.forStart = false;
                    timePicker.pickTime(form.endHour, form.endMinute);
                }
            }
        }
        TextField {
            id: locationField
            objectName: "communityFormLocation"
            Layout.fillWidth: true
            placeholderText: CommunityWords.of("location")
        }
        TextArea {
            id: descriptionField
            objectName: "communityFormDescription"
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.buttonHeight * 2
            placeholderText: CommunityWords.of("description")
            wrapMode: TextEdit.Wrap
            inputMethodHints: Qt.ImhMultiLine
        }
        Button {
            objectName: "communityFormSubmit"
            Layout.fillWidth: true
            highlighted: true
            text: CommunityWords.of(sheet.moderator ? "publish" : "submit")
            onClicked: {
                const result = form.result(titleField.text, locationField.text, descriptionField.text);
                sheet.close();
                if (Object.keys(result).length > 0)
                    sheet.submitted(result);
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
