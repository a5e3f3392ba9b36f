import QtQuick
import QtQuick.Controls
import Vynora.Club
import Vynora.Shared
import Vynora.Ui

// The payment of one member: the amount (the open one to start with) and whether it is also
// booked into the cash book as income (off to start with in a book with collective direct debit).
Dialog {
    id: dialog

    required property ContributionsController controller
    property string memberId

    function start(member) {
        const begin = dialog.controller.paymentStart(member);
        dialog.memberId = member;
        amountField.text = begin.amount;
        alsoBook.checked = begin.alsoBook;
        dialog.open();
        amountField.forceActiveFocus();
    }

    function save() {
        dialog.close();
        dialog.controller.recordPayment(dialog.memberId, amountField.text, alsoBook.checked);
    }

    objectName: "contributionPaymentDialog"
    title: I18n.t("Zahlung erfassen")
    modal: true
    focus: true
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)

    Column {
        width: parent.width
        spacing: Theme.spacingMedium
        TextField {
            id: amountField
            objectName: "contributionPaymentAmount"
            width: parent.width
            placeholderText: I18n.t("Betrag")
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            rightPadding: suffix.width + Theme.spacingMedium
            onAccepted: dialog.save()
            Label {
                id: suffix
                anchors.right: parent.right
                anchors.rightMargin: Theme.spacingSmall
                anchors.verticalCenter: parent.verticalCenter
                text: dialog.controller.currency
                textFormat: Text.PlainText
                color: Theme.textSecondary
            }
        }
        Switch {
            id: alsoBook
            objectName: "contributionPaymentAlsoBook"
            width: parent.width
            text: I18n.t("Auch im Kassenbuch buchen")
        }
        Label {
            width: parent.width
            wrapMode: Text.Wrap
            text: I18n.t("Aus, wenn der Betrag über einen Sammeleinzug schon gebucht ist.")
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
    }
    footer: DialogButtonBox {
        Button {
            objectName: "contributionPaymentCancel"
            text: I18n.t("Abbrechen")
            flat: true
            onClicked: dialog.close()
        }
        Button {
            objectName: "contributionPaymentSave"
            text: I18n.t("Sichern")
            flat: true
            onClicked: dialog.save()
        }
    }
}
