pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Vynora.Elements
import Vynora.ExpenseReport
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// One expense report: its header, the banner while submitted, the positions by kind, the totals;
// the menu edits the header, imports a trip's expenses and submits or releases; the export saves
// the PDF through the save dialog.
Page {
    id: screen

    required property string reportId
    readonly property ExpenseReportController controller: report

    objectName: "expenseReportScreen"
    title: report.title
    background: Rectangle {
        color: Theme.background
    }

    ExpenseReportController {
        id: report
        reportId: screen.reportId
        onKindSheetRequested: kindSheet.open()
        onTripSheetRequested: tripSheet.open()
        onExpenseSheetRequested: expenseSheet.open()
        onSaveDialogRequested: (heading, proposedName) => {
            saveDialog.title = heading;
            saveDialog.selectedFile = "file:///" + proposedName;
            saveDialog.open();
        }
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: backArrow
            }
            Label {
                objectName: "expenseReportTitle"
                Layout.fillWidth: true
                Layout.leftMargin: backArrow.visible ? 0 : Theme.spacingLarge
                text: screen.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            BusyIndicator {
                objectName: "expenseReportExporting"
                visible: report.exporting
                running: visible
                implicitWidth: Theme.progressSmall
                implicitHeight: Theme.progressSmall
            }
            ToolButton {
                objectName: "expenseReportExport"
                visible: report.exists && !report.exporting
                ToolTip.visible: hovered
                ToolTip.text: I18n.t("Als PDF exportieren")
                contentItem: MaterialIcon {
                    // picture_as_pdf
                    codePoint: 0xE415
                    font.pixelSize: Theme.iconSmall
                    color: Theme.appBarForeground
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: report.exportPdf()
            }
            ToolButton {
                objectName: "expenseReportMenu"
                visible: report.exists
                text: "⋮"
                onClicked: reportMenu.open()
                Menu {
                    id: reportMenu
                    y: parent.height
                    Repeater {
                        model: report.menu
                        delegate: MenuItem {
                            id: entry
                            required property var modelData
                            objectName: "expenseReportMenu_" + entry.modelData.value
                            text: entry.modelData.label
                            onTriggered: screen.runMenu(entry.modelData.value)
                        }
                    }
                }
            }
        }
    }

    function runMenu(value) {
        if (value === "edit") {
            headerDialog.start(I18n.t("Angaben"), I18n.t("Sichern"), report.startHeaderEdit());
        } else if (value === "import") {
            report.startImport();
        } else if (value === "submit") {
            report.toggleSubmitted();
        }
    }

    Label {
        objectName: "expenseReportGone"
        anchors.centerIn: parent
        visible: !report.exists
        text: I18n.t("Diese Abrechnung gibt es nicht mehr.")
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.pixelSize: Theme.textBody
    }

    Flickable {
        id: scroller
        objectName: "expenseReportPositions"
        anchors.fill: parent
        visible: report.exists
        contentHeight: content.implicitHeight
        clip: true
        ScrollBar.vertical: ScrollBar {
        }

        ColumnLayout {
            id: content
            width: scroller.width - 2 * Theme.spacingMedium
            x: Theme.spacingMedium
            spacing: Theme.spacingSmall

            Item {
                implicitHeight: Theme.spacingSmall
            }
            Rectangle {
                objectName: "expenseReportHeaderCard"
                Layout.fillWidth: true
                visible: report.headerRows.length > 0
                implicitHeight: headerColumn.implicitHeight + 2 * Theme.spacingMedium
                radius: Theme.radiusSmall
                color: Theme.cardBackground
                ColumnLayout {
                    id: headerColumn
                    anchors.fill: parent
                    anchors.margins: Theme.spacingMedium
                    spacing: Theme.spacingTiny
                    Repeater {
                        model: report.headerRows
                        delegate: RowLayout {
                            id: headerRow
                            required property var modelData
                            Layout.fillWidth: true
                            spacing: Theme.spacingSmall
                            Label {
                                Layout.preferredWidth: Theme.debugLabelWidth
                                text: headerRow.modelData.label
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.textSmall
                                color: Theme.textSecondary
                            }
                            Label {
                                Layout.fillWidth: true
                                text: headerRow.modelData.value
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: Theme.textSmall
                                color: Theme.textPrimary
                            }
                        }
                    }
                }
            }
            Rectangle {
                objectName: "expenseReportSubmittedBanner"
                Layout.fillWidth: true
                visible: report.submitted
                implicitHeight: bannerRow.implicitHeight + 2 * Theme.spacingMedium
                radius: Theme.radiusSmall
                color: Qt.alpha(Theme.warning, Theme.tintOpacity)
                RowLayout {
                    id: bannerRow
                    anchors.fill: parent
                    anchors.margins: Theme.spacingMedium
                    spacing: Theme.spacingSmall
                    MaterialIcon {
                        // lock
                        codePoint: 0xE897
                        font.pixelSize: Theme.iconSmall
                        color: Theme.warning
                    }
                    Label {
                        Layout.fillWidth: true
                        text: I18n.t("Als eingereicht markiert — Positionen sind schreibgeschützt.")
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: Theme.textSmall
                        color: Theme.textPrimary
                    }
                }
            }
            RowLayout {
                objectName: "expenseReportNoPositions"
                Layout.fillWidth: true
                visible: report.items.count === 0
                spacing: Theme.spacingSmall
                MaterialIcon {
                    // receipt_long
                    codePoint: 0xEF6E
                    font.pixelSize: Theme.iconMedium
                    color: Theme.textSecondary
                }
                Label {
                    text: I18n.t("Noch keine Positionen")
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.textBody
                    color: Theme.textSecondary
                }
            }
            Repeater {
                model: report.items
                delegate: ExpenseItemRow {
                    id: itemRow
                    Layout.fillWidth: true
                    locked: report.submitted
                    onEdited: report.openItem(itemRow.key)
                    onDeleteAsked: {
                        deleteDialog.itemId = itemRow.key;
                        deleteDialog.open();
                    }
                }
            }
            Rectangle {
                objectName: "expenseReportTotals"
                Layout.fillWidth: true
                visible: report.totals.length > 0
                implicitHeight: visible ? totalsColumn.implicitHeight + 2 * Theme.spacingMedium : 0
                radius: Theme.radiusSmall
                color: Theme.cardBackground
                ColumnLayout {
                    id: totalsColumn
                    anchors.fill: parent
                    anchors.margins: Theme.spacingMedium
                    spacing: Theme.spacingTiny
                    Repeater {
                        model: report.totals
                        delegate: ColumnLayout {
                            id: totalRow
                            required property var modelData
                            Layout.fillWidth: true
                            spacing: 0
                            Rectangle {
                                Layout.fillWidth: true
                                visible: totalRow.modelData.strong
                                implicitHeight: Theme.dividerThickness
                                color: Theme.divider
                            }
                            RowLayout {
                                objectName: "expenseTotal_" + totalRow.modelData.key
                                Layout.fillWidth: true
                                Label {
                                    objectName: "expenseTotalLabel"
                                    Layout.fillWidth: true
                                    text: totalRow.modelData.label
                                    textFormat: Text.PlainText
                                    font.bold: totalRow.modelData.strong
                                    font.pixelSize: totalRow.modelData.strong ? Theme.textLarge : Theme.textSmall
                                    color: Theme.textPrimary
                                }
                                Label {
                                    objectName: "expenseTotalAmount"
                                    text: totalRow.modelData.amount
                                    textFormat: Text.PlainText
                                    font.bold: totalRow.modelData.strong
                                    font.pixelSize: totalRow.modelData.strong ? Theme.textLarge : Theme.textSmall
                                    color: Theme.textPrimary
                                }
                            }
                            Item {
                                visible: totalRow.modelData.gap
                                implicitHeight: Theme.spacingSmall
                            }
                        }
                    }
                }
            }
            Item {
                implicitHeight: Theme.listFabClearance
            }
        }
    }

    RoundButton {
        objectName: "expenseReportAddPosition"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        visible: report.exists && !report.submitted
        highlighted: true
        text: "+ " + I18n.t("Position")
        onClicked: report.addPosition()
    }

    ExpenseKindSheet {
        id: kindSheet
        kinds: report.kinds
        onChosen: kind => report.addPositionOfKind(kind)
    }

    ExpenseTripSheet {
        id: tripSheet
        controller: report
        onChosen: index => report.chooseTrip(index)
    }

    ExpenseExpenseSheet {
        id: expenseSheet
        controller: report
    }

    ExpenseReportDialog {
        id: headerDialog
        controller: report
        onConfirmed: (title, destination, purpose) => report.saveHeader(title, destination, purpose)
    }

    Dialog {
        id: deleteDialog
        property string itemId
        objectName: "expenseItemDeleteDialog"
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(screen.width - 2 * Theme.spacingLarge, Theme.dialogWidth)
        title: I18n.t("Position löschen")
        ColumnLayout {
            anchors.fill: parent
            Label {
                Layout.fillWidth: true
                text: report.deleteQuestion(deleteDialog.itemId)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "expenseItemDeleteCancel"
                flat: true
                text: PluginLabels.cancel()
                onClicked: deleteDialog.reject()
            }
            Button {
                id: confirmDelete
                objectName: "expenseItemDeleteConfirm"
                flat: true
                text: PluginLabels.remove()
                contentItem: Label {
                    text: confirmDelete.text
                    textFormat: Text.PlainText
                    color: Theme.error
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: deleteDialog.accept()
            }
        }
        onAccepted: report.deleteItem(deleteDialog.itemId)
    }

    FileDialog {
        id: saveDialog
        objectName: "expenseReportSaveDialog"
        fileMode: FileDialog.SaveFile
        nameFilters: ["PDF (*.pdf)"]
        defaultSuffix: "pdf"
        onAccepted: report.answerSaveDialog(saveDialog.selectedFile)
        onRejected: report.answerSaveDialog("")
    }
}
