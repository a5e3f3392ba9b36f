pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared
import Vynora.Ui

// The time picker: hours and minutes on two wheels. pickTime(hour, minute) opens it at that
// time; `picked` gives the chosen time, `dismissed` tells that none was chosen.
Dialog {
    id: dialog

    property bool answered: false

    signal picked(int hour, int minute)
    signal dismissed

    objectName: "timePickerDialog"
    modal: true
    anchors.centerIn: Overlay.overlay

    function pickTime(hour, minute) {
        hours.currentIndex = hour;
        minutes.currentIndex = minute;
        dialog.answered = false;
        dialog.open();
    }

    component Wheel: Tumbler {
        visibleItemCount: 3
        wrap: true
        implicitHeight: 3 * Theme.iconMedium
        delegate: Component {
            Label {
                id: entry
                required property int index
                required property int modelData
                text: entry.modelData < 10 ? "0" + entry.modelData : String(entry.modelData)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: Theme.textPrimary
                opacity: 1.0 - Math.abs(Tumbler.displacement) / 2
                font.pixelSize: Theme.textTitle
            }
        }
    }

    RowLayout {
        anchors.centerIn: parent
        spacing: Theme.spacingSmall
        Wheel {
            id: hours
            objectName: "timePickerHours"
            model: 24
        }
        Label {
            text: ":"
            color: Theme.textPrimary
            font.pixelSize: Theme.textTitle
        }
        Wheel {
            id: minutes
            objectName: "timePickerMinutes"
            model: 60
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "timePickerCancel"
            text: I18n.t("Abbrechen")
            flat: true
            onClicked: dialog.reject()
        }
        Button {
            objectName: "timePickerOk"
            text: I18n.t("OK")
            flat: true
            onClicked: dialog.accept()
        }
    }

    onAccepted: {
        dialog.answered = true;
        dialog.picked(hours.currentIndex, minutes.currentIndex);
    }
    onClosed: {
        if (!dialog.answered)
            dialog.dismissed();
    }
}
