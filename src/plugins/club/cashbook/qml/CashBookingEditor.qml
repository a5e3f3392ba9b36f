pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Vynora.Club
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui

// The booking editor as a bottom sheet: kind, amount, date, account and target or category,
// purpose, VAT rate and the receipt photo. It closes after a save or delete; a failure keeps it
// open with its input.
CashBookSheet {
    id: sheet

    required property string spaceId
    required property string bookId
    readonly property CashBookingEditorController controller: editing

    signal saved

    objectName: "cashBookingEditor"
    startShare: 1.0
    lowestShare: 0.25
    highestShare: 1.0

    function start(bookingId) {
        if (editing.start(bookingId))
            sheet.open();
    }

    onClosed: editing.close()

    CashBookingEditorController {
        id: editing
        spaceId: sheet.spaceId
        bookId: sheet.bookId
        onSaved: sheet.saved()
        onClosed: sheet.close()
    }

    Flickable {
        anchors.fill: parent
        contentHeight: form.implicitHeight + 2 * Theme.spacingLarge
        clip: true

        ColumnLayout {
            id: form
            x: Theme.spacingLarge
            y: Theme.spacingSmall
            width: parent.width - 2 * Theme.spacingLarge
            spacing: Theme.spacingMedium

            Label {
                objectName: "bookingEditorTitle"
                text: editing.title
                font.weight: Font.Bold
                font.pixelSize: Theme.textButton
                color: Theme.textPrimary
            }

            RowLayout {
                objectName: "bookingKinds"
                Layout.fillWidth: true
                spacing: 0
                Repeater {
                    model: [
                        {
                            "value": "einnahme",
                            "label": I18n.t("Einnahme")
                        },
                        {
                            "value": "ausgabe",
                            "label": I18n.t("Ausgabe")
                        },
                        {
                            "value": "umbuchung",
                            "label": I18n.t("Umbuchung")
                        }
                    ]
                    Button {
                        id: segment
                        required property var modelData
                        objectName: "bookingKind_" + modelData.value
                        Layout.fillWidth: true
                        checkable: true
                        checked: editing.kind === segment.modelData.value
                        highlighted: checked
                        text: segment.modelData.label
                        onClicked: editing.kind = segment.modelData.value
                    }
                }
            }

            TextField {
                id: amountField
                objectName: "bookingAmount"
                Layout.fillWidth: true
                placeholderText: I18n.t("Betrag")
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                text: editing.amountText
                rightPadding: currencySuffix.width + Theme.spacingMedium
                onTextEdited: editing.amountText = text
                Label {
                    id: currencySuffix
                    anchors.right: parent.right
                    anchors.rightMargin: Theme.spacingSmall
                    anchors.verticalCenter: parent.verticalCenter
                    text: editing.currency
                    textFormat: Text.PlainText
                    color: Theme.textSecondary
                }
            }

            ItemDelegate {
                objectName: "bookingDate"
                Layout.fillWidth: true
                onClicked: dates.pickDate(editing.dateIso, "2000-01-01", "2100-01-01")
                contentItem: RowLayout {
                    MaterialIcon {
                        // calendar_today
                        codePoint: 0xE935
                        font.pixelSize: Theme.iconSmall
                        color: Theme.textSecondary
                    }
                    Label {
                        Layout.fillWidth: true
                        text: editing.dateText
                        color: Theme.textPrimary
                    }
                }
            }

            Label {
                text: editing.accountLabel
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            ComboBox {
                objectName: "bookingAccount"
                Layout.fillWidth: true
                model: editing.accountChoices
                textRole: "name"
                valueRole: "id"
                currentIndex: indexOfValue(editing.accountId)
                onActivated: editing.accountId = currentValue
            }

            Label {
                visible: editing.kind === "umbuchung"
                text: I18n.t("Nach Konto")
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            ComboBox {
                objectName: "bookingTarget"
                Layout.fillWidth: true
                visible: editing.kind === "umbuchung"
                model: editing.accountChoices
                textRole: "name"
                valueRole: "id"
                currentIndex: indexOfValue(editing.targetId)
                onActivated: editing.targetId = currentValue
            }

            Label {
                visible: editing.kind !== "umbuchung"
                text: I18n.t("Kategorie")
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            ComboBox {
                objectName: "bookingCategory"
                Layout.fillWidth: true
                visible: editing.kind !== "umbuchung"
                model: editing.categoryChoices
                currentIndex: editing.categoryIndex
                onActivated: editing.category = currentText
            }

            TextField {
                objectName: "bookingPurpose"
                Layout.fillWidth: true
                placeholderText: I18n.t("Verwendungszweck")
                text: editing.purposeText
                onTextEdited: editing.purposeText = text
            }

            Label {
                visible: editing.showVat
                text: I18n.t("Umsatzsteuer")
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            ComboBox {
                objectName: "bookingVat"
                Layout.fillWidth: true
                visible: editing.showVat
                model: editing.vatChoices
                textRole: "label"
                valueRole: "value"
                currentIndex: editing.vatIndex
                onActivated: editing.setVat(currentValue)
            }

            Button {
                objectName: "bookingReceiptView"
                Layout.fillWidth: true
                Layout.preferredHeight: 44
                visible: editing.receiptState === "view"
                flat: true
                text: I18n.t("Beleg ansehen")
                onClicked: editing.openReceipt()
            }
            Button {
                objectName: "bookingReceiptScan"
                Layout.fillWidth: true
                Layout.preferredHeight: 44
                visible: editing.receiptState !== "view"
                enabled: editing.receiptState !== "scanning"
                flat: true
                onClicked: photoDialog.open()
                contentItem: RowLayout {
                    spacing: Theme.spacingSmall
                    Item {
                        Layout.fillWidth: true
                    }
                    BusyIndicator {
                        Layout.preferredWidth: 16
                        Layout.preferredHeight: 16
                        visible: editing.receiptState === "scanning"
                        running: visible
                    }
                    MaterialIcon {
                        visible: editing.receiptState !== "scanning"
                        // document_scanner, attach_file
                        codePoint: editing.receiptState === "attached" ? 0xE226 : 0xE5FA
                        font.pixelSize: Theme.iconSmall
                        color: Theme.primary
                    }
                    Label {
                        objectName: "bookingReceiptText"
                        text: editing.receiptState === "scanning" ? I18n.t("Beleg wird erkannt …") : editing.receiptState === "attached" ? I18n.t("Beleg angehängt — neu aufnehmen") : I18n.t("Beleg scannen")
                        color: Theme.primary
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Button {
                    objectName: "bookingDelete"
                    visible: !editing.isNew
                    enabled: !editing.writing
                    flat: true
                    text: I18n.t("Löschen")
                    palette.buttonText: Theme.error
                    onClicked: editing.remove()
                }
                Item {
                    Layout.fillWidth: true
                }
                Button {
                    objectName: "bookingCancel"
                    flat: true
                    text: I18n.t("Abbrechen")
                    onClicked: editing.close()
                }
                Button {
                    objectName: "bookingSave"
                    highlighted: true
                    enabled: !editing.writing
                    text: I18n.t("Sichern")
                    onClicked: editing.save()
                }
            }
        }
    }

    DatePickerDialog {
        id: dates
        onPicked: (year, month, day) => editing.pickDate(year, month, day)
    }

    FileDialog {
        id: photoDialog
        objectName: "bookingPhotoDialog"
        nameFilters: [I18n.t("Bilder") + " (*.jpg *.jpeg *.png *.heic *.webp)"]
        onAccepted: editing.scanPicked(selectedFile)
    }
}
