import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Plugins
import Vynora.Shared
import Vynora.Sprint
import Vynora.Ui

// "Stunden buchen": the day (today at most), the hours, the open sprint and one of its open
// items, a comment. "Buchen" only above 0 hours; the tab closes the dialog once booked.
Dialog {
    id: dialog

    signal book(string date, string hours, string sprintId, string itemId, string comment)

    function openFor(spaceId, planningId) {
        choice.open(spaceId, planningId);
        bookingHours.text = "";
        bookingComment.text = "";
        dialog.open();
    }

    objectName: "bookingDialog"
    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    title: I18n.t("Stunden buchen")
    standardButtons: Dialog.NoButton

    BookingDialogState {
        id: choice
    }

    ColumnLayout {
        width: parent.width
        spacing: Theme.spacingSmall

        ItemDelegate {
            objectName: "bookingDate"
            Layout.fillWidth: true
            text: choice.dateText
            onClicked: picker.pickDate(choice.date, choice.firstDay, choice.lastDay)
        }
        TextField {
            id: bookingHours
            objectName: "bookingHours"
            Layout.fillWidth: true
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            placeholderText: I18n.t("Stunden")
            onTextChanged: choice.hours = text
        }
        ComboBox {
            id: sprintBox
            objectName: "bookingSprint"
            Layout.fillWidth: true
            visible: choice.sprintChoices.length > 0
            model: choice.sprintChoices
            textRole: "name"
            valueRole: "id"
            currentIndex: Math.max(0, sprintBox.indexOfValue(choice.sprintId))
            onActivated: choice.chooseSprint(sprintBox.currentValue)
            delegate: ItemDelegate {
                id: sprintEntry
                required property var modelData
                objectName: "bookingSprint_" + sprintEntry.modelData.id
                width: ListView.view ? ListView.view.width : implicitWidth
                text: sprintEntry.modelData.name
            }
        }
        ComboBox {
            id: itemBox
            objectName: "bookingItem"
            Layout.fillWidth: true
            visible: choice.itemChoices.length > 0
            model: choice.itemChoices
            textRole: "name"
            valueRole: "id"
            currentIndex: Math.max(0, itemBox.indexOfValue(choice.itemId))
            onActivated: choice.chooseItem(itemBox.currentValue)
            delegate: ItemDelegate {
                id: itemEntry
                required property var modelData
                objectName: "bookingItem_" + itemEntry.modelData.id
                width: ListView.view ? ListView.view.width : implicitWidth
                text: itemEntry.modelData.name
                contentItem: Label {
                    text: itemEntry.text
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                }
            }
        }
        TextField {
            id: bookingComment
            objectName: "bookingComment"
            Layout.fillWidth: true
            placeholderText: I18n.t("Kommentar (optional)")
        }
    }

    DatePickerDialog {
        id: picker
        onPicked: (year, month, day) => choice.setDate(year, month, day)
    }

    footer: DialogButtonBox {
        Button {
            objectName: "bookingCancel"
            flat: true
            text: PluginLabels.cancel()
            onClicked: dialog.close()
        }
        Button {
            objectName: "bookingConfirm"
            highlighted: true
            enabled: choice.canBook
            text: I18n.t("Buchen")
            onClicked: dialog.book(choice.date, choice.hours, choice.sprintId, choice.itemId, bookingComment.text.trim())
        }
    }
}
