pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Vynora.Elements
import Vynora.ExpenseReport
import Vynora.Shared
import Vynora.Ui

// One position: a receipt, a trip with the private car or a per diem. The date card, the kind's
// fields, the live summary and the receipt photos; "Sichern" stores it and goes back.
Page {
    id: screen

    // A stored position by its id, or a new one of `kind` for `reportId`.
    property string itemId
    property string reportId
    property int kind: 0
    readonly property ExpenseItemEditorController controller: editor

    objectName: "expenseItemEditor"
    title: editor.kindLabel
    background: Rectangle {
        color: Theme.background
    }

    ExpenseItemEditorController {
        id: editor
        Component.onCompleted: {
            if (screen.itemId.length > 0)
                editor.openStored(screen.itemId);
            else
                editor.openNew(screen.reportId, screen.kind);
        }
        onSaved: Navigation.back()
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: backArrow
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: backArrow.visible ? 0 : Theme.spacingLarge
                text: screen.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.textTitle
            }
            BusyIndicator {
                visible: editor.saving
                running: visible
                implicitWidth: Theme.progressSmall
                implicitHeight: Theme.progressSmall
            }
            ToolButton {
                objectName: "expenseItemSave"
                visible: !editor.saving
                text: I18n.t("Sichern")
                onClicked: editor.save()
            }
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: content.implicitHeight
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            width: scroller.width - 2 * Theme.spacingMedium
            x: Theme.spacingMedium
            spacing: Theme.spacingMedium

            Item {
                implicitHeight: Theme.spacingSmall
            }

            ItemDelegate {
                objectName: "expenseItemDate"
                Layout.fillWidth: true
                background: Rectangle {
                    color: Theme.cardBackground
                    radius: Theme.radiusSmall
                }
                onClicked: dates.pickDate(editor.dateIso, "2020-01-01", "2100-01-01")
                contentItem: ColumnLayout {
                    spacing: 0
                    Label {
                        text: I18n.t("Datum")
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.textSmall
                        color: Theme.textSecondary
                    }
                    Label {
                        objectName: "expenseItemDateText"
                        text: editor.dateText
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.textBody
                        color: Theme.textPrimary
                    }
                }
            }

            // The receipt.
            ColumnLayout {
                Layout.fillWidth: true
                visible: editor.kind === 0
                spacing: Theme.spacingSmall
                Label {
                    text: I18n.t("Kategorie")
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.textSmall
                    color: Theme.textSecondary
                }
                ComboBox {
                    objectName: "expenseItemCategory"
                    Layout.fillWidth: true
                    model: editor.categories
                    currentIndex: editor.categoryIndex
                    onActivated: index => editor.setCategory(index)
                }
                TextField {
                    objectName: "expenseItemDescription"
                    Layout.fillWidth: true
                    placeholderText: I18n.t("Beschreibung")
                    text: editor.descriptionText
                    onTextEdited: editor.setDescription(text)
                }
                RowLayout {
                    Layout.fillWidth: true
                    TextField {
                        objectName: "expenseItemGross"
                        Layout.fillWidth: true
                        placeholderText: I18n.t("Bruttobetrag")
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        text: editor.grossText
                        onTextEdited: editor.setGross(text)
                    }
                    Label {
                        text: editor.currency
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.textBody
                        color: Theme.textSecondary
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    visible: editor.vatEnabled
                    spacing: Theme.spacingSmall
                    Label {
                        text: I18n.t("Mehrwertsteuer")
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.textSmall
                        color: Theme.textSecondary
                    }
                    ComboBox {
                        objectName: "expenseItemVat"
                        Layout.fillWidth: true
                        model: editor.vatChoices
                        textRole: "label"
                        valueRole: "bp"
                        currentIndex: editor.vatIndex
                        onActivated: index => editor.setVatRate(editor.vatChoices[index].bp)
                    }
                    Button {
                        objectName: "expenseItemOtherVat"
                        flat: true
                        text: I18n.t("Anderer Satz")
                        onClicked: valueDialog.ask(I18n.t("Steuersatz"), "vat", editor.otherVatText(), "%")
                    }
                }
            }

            // The trip with the private car.
            ColumnLayout {
                Layout.fillWidth: true
                visible: editor.kind === 1
                spacing: Theme.spacingSmall
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingMedium
                    TextField {
                        objectName: "expenseItemFrom"
                        Layout.fillWidth: true
                        placeholderText: I18n.t("Von")
                        text: editor.fromText
                        onTextEdited: editor.setFrom(text)
                    }
                    TextField {
                        objectName: "expenseItemTo"
                        Layout.fillWidth: true
                        placeholderText: I18n.t("Nach")
                        text: editor.toText
                        onTextEdited: editor.setTo(text)
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    TextField {
                        objectName: "expenseItemKm"
                        Layout.fillWidth: true
                        placeholderText: I18n.t("Gefahrene Kilometer")
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        text: editor.distanceText
                        onTextEdited: editor.setDistance(text)
                    }
                    Label {
                        text: "km"
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.textBody
                        color: Theme.textSecondary
                    }
                }
                Label {
                    objectName: "expenseItemMileageHelp"
                    text: editor.mileageHelp
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.textSmall
                    color: Theme.textSecondary
                }
            }

            // The per diem.
            ColumnLayout {
                Layout.fillWidth: true
                visible: editor.kind === 2
                spacing: Theme.spacingSmall
                Label {
                    text: I18n.t("Tagesart")
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.textSmall
                    color: Theme.textSecondary
                }
                ComboBox {
                    objectName: "expenseItemDayType"
                    Layout.fillWidth: true
                    model: editor.dayTypes
                    currentIndex: editor.dayTypeIndex
                    onActivated: index => editor.setDayType(index)
                }
                TextField {
                    objectName: "expenseItemRemark"
                    Layout.fillWidth: true
                    placeholderText: I18n.t("Bemerkung (optional)")
                    text: editor.descriptionText
                    onTextEdited: editor.setDescription(text)
                }
                Label {
                    text: I18n.t("Gestellte Mahlzeiten")
                    textFormat: Text.PlainText
                    font.bold: true
                    font.pixelSize: Theme.textBody
                    color: Theme.textPrimary
                }
                Label {
                    Layout.fillWidth: true
                    text: I18n.t("Kürzt die Pauschale um den jeweiligen Anteil des vollen Tagessatzes.")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.textSmall
                    color: Theme.textSecondary
                }
                Repeater {
                    model: editor.meals
                    delegate: CheckDelegate {
                        id: meal
                        required property var modelData
                        objectName: "expenseMeal_" + meal.modelData.key
                        Layout.fillWidth: true
                        checked: meal.modelData.checked
                        text: meal.modelData.label + "  " + meal.modelData.line
                        onClicked: editor.setMeal(meal.modelData.key, meal.checked)
                    }
                }
            }

            // The summary.
            Rectangle {
                objectName: "expenseItemSummary"
                Layout.fillWidth: true
                implicitHeight: summaryColumn.implicitHeight + 2 * Theme.spacingMedium
                radius: Theme.radiusSmall
                color: Qt.alpha(Theme.primary, Theme.tintOpacity)
                ColumnLayout {
                    id: summaryColumn
                    anchors.fill: parent
                    anchors.margins: Theme.spacingMedium
                    spacing: Theme.spacingTiny
                    Repeater {
                        model: editor.summary
                        delegate: ColumnLayout {
                            id: summaryRow
                            required property var modelData
                            Layout.fillWidth: true
                            spacing: Theme.spacingTiny
                            RowLayout {
                                objectName: "expenseSummary_" + summaryRow.modelData.key
                                Layout.fillWidth: true
                                Label {
                                    objectName: "expenseSummaryLabel"
                                    Layout.fillWidth: true
                                    text: summaryRow.modelData.label
                                    textFormat: Text.PlainText
                                    font.bold: summaryRow.modelData.strong
                                    font.pixelSize: summaryRow.modelData.strong ? Theme.textLarge : Theme.textSmall
                                    color: Theme.textPrimary
                                }
                                Label {
                                    objectName: "expenseSummaryValue"
                                    text: summaryRow.modelData.value
                                    textFormat: Text.PlainText
                                    font.bold: summaryRow.modelData.strong
                                    font.pixelSize: summaryRow.modelData.strong ? Theme.textLarge : Theme.textSmall
                                    color: Theme.textPrimary
                                }
                            }
                            Rectangle {
                                Layout.fillWidth: true
                                visible: summaryRow.modelData.divider
                                implicitHeight: Theme.dividerThickness
                                color: Theme.divider
                            }
                        }
                    }
                }
            }

            // The receipt photos.
            ColumnLayout {
                objectName: "expenseItemPhotoSection"
                Layout.fillWidth: true
                visible: editor.receiptsEnabled
                spacing: Theme.spacingSmall
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingSmall
                    Label {
                        objectName: "expenseItemPhotoHeading"
                        Layout.fillWidth: true
                        text: editor.photoHeading
                        textFormat: Text.PlainText
                        font.bold: true
                        font.pixelSize: Theme.textBody
                        color: Theme.textPrimary
                    }
                    BusyIndicator {
                        visible: editor.photoBusy
                        running: visible
                        implicitWidth: Theme.progressSmall
                        implicitHeight: Theme.progressSmall
                    }
                    Button {
                        objectName: "expenseItemCamera"
                        visible: !editor.photoBusy
                        enabled: editor.cameraAvailable
                        flat: true
                        text: I18n.t("Foto aufnehmen")
                        onClicked: editor.takePhoto()
                    }
                    Button {
                        objectName: "expenseItemGallery"
                        visible: !editor.photoBusy
                        flat: true
                        text: I18n.t("Aus Galerie")
                        onClicked: galleryDialog.open()
                    }
                }
                Flow {
                    // Its width from the page, not from its own tiles.
                    Layout.preferredWidth: content.width
                    Layout.fillWidth: true
                    visible: editor.photos.count > 0
                    spacing: Theme.spacingSmall
                    Repeater {
                        model: editor.photos
                        delegate: ExpensePhotoCell {
                            id: photoCell
                            onRemoved: {
                                if (photoCell.pending)
                                    editor.removePending(photoCell.key);
                                else
                                    editor.deleteReceipt(photoCell.key);
                            }
                        }
                    }
                }
                Label {
                    objectName: "expenseItemNoPhoto"
                    Layout.fillWidth: true
                    visible: editor.photos.count === 0
                    text: I18n.t("Noch kein Beleg. Fotos werden verschlüsselt gespeichert und als Anlage ans PDF gehängt.")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.textSmall
                    color: Theme.textSecondary
                }
            }

            Item {
                implicitHeight: Theme.spacingLarge
            }
        }
    }

    DatePickerDialog {
        id: dates
        onPicked: (year, month, day) => editor.pickDate(year, month, day)
    }

    ExpenseValueDialog {
        id: valueDialog
        onTaken: (key, text) => {
            if (editor.acceptOtherVat(text))
                valueDialog.accept();
        }
    }

    FileDialog {
        id: galleryDialog
        objectName: "expenseItemGalleryDialog"
        nameFilters: [I18n.t("Bilder") + " (*.jpg *.jpeg *.png *.heic *.webp)"]
        onAccepted: editor.galleryPicked(galleryDialog.selectedFile)
    }
}
