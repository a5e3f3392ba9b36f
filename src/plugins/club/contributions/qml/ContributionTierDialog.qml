pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vynora.Club
import Vynora.Shared
import Vynora.Ui

// One tier: its name, the amount per due date and the rhythm. "Sichern" without a name shows the
// controller's snack and keeps the dialog; the amount 0 asks once more before the tier is saved
// as contribution-free, and "Zurück" there saves nothing.
Item {
    id: root

    required property ContributionTiersController controller

    // The dialog, and its question when it asked one, closed.
    signal finished

    function start(tier) {
        dialog.start(tier);
    }

    Dialog {
        id: dialog

        readonly property ContributionTiersController controller: root.controller
        property string tierId

        function start(tier) {
            const form = dialog.controller.tierForm(tier);
            dialog.tierId = tier;
            dialog.title = form.title;
            nameField.text = form.name;
            amountField.text = form.amount;
            rhythm.currentIndex = form.rhythm;
            dialog.open();
            nameField.forceActiveFocus();
        }

        function save(freeConfirmed) {
            const answer = dialog.controller.saveTier(dialog.tierId, nameField.text, amountField.text, rhythm.currentIndex, freeConfirmed);
            if (answer === "name")
                return;
            dialog.close();
            if (answer === "free")
                freeQuestion.open();
        }

        objectName: "contributionTierDialog"
        onClosed: {
            if (!freeQuestion.visible)
                root.finished();
        }
        modal: true
        focus: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)

        Column {
            width: parent.width
            spacing: Theme.spacingSmall
            Label {
                text: I18n.t("Name der Stufe")
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            TextField {
                id: nameField
                objectName: "contributionTierNameField"
                width: parent.width
                placeholderText: I18n.t("z. B. Aktiv")
            }
            Label {
                text: I18n.t("Betrag je Fälligkeit")
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            TextField {
                id: amountField
                objectName: "contributionTierAmountField"
                width: parent.width
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                rightPadding: suffix.width + Theme.spacingMedium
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
            Label {
                text: I18n.t("Rhythmus")
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            ComboBox {
                id: rhythm
                objectName: "contributionTierRhythm"
                width: parent.width
                model: dialog.controller.rhythmLabels
                delegate: ItemDelegate {
                    required property string modelData
                    required property int index
                    objectName: "contributionTierRhythm_" + index
                    width: rhythm.width
                    text: modelData
                    highlighted: rhythm.highlightedIndex === index
                }
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "contributionTierCancel"
                text: I18n.t("Abbrechen")
                flat: true
                onClicked: dialog.close()
            }
            Button {
                objectName: "contributionTierSave"
                text: I18n.t("Sichern")
                flat: true
                onClicked: dialog.save(false)
            }
        }
    }

    Dialog {
        id: freeQuestion
        objectName: "contributionTierFreeQuestion"
        onClosed: {
            if (!dialog.visible)
                root.finished();
        }
        title: I18n.t("Stufe ohne Betrag?")
        modal: true
        focus: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)
        Column {
            width: parent.width
            Label {
                width: parent.width
                wrapMode: Text.Wrap
                text: I18n.t("Für diese Stufe entsteht nie ein Soll. Das ist richtig für beitragsfreie Mitglieder — sonst gehört der Betrag ins Feld „Betrag je Fälligkeit\".")
                color: Theme.textPrimary
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "contributionTierFreeBack"
                text: I18n.t("Zurück")
                flat: true
                onClicked: freeQuestion.close()
            }
            Button {
                objectName: "contributionTierFreeConfirm"
                text: I18n.t("Beitragsfrei anlegen")
                flat: true
                onClicked: {
                    freeQuestion.close();
                    dialog.save(true);
                }
            }
        }
    }
}
