pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.ExpenseReport
import Vynora.Help
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// "Reisekosten": the user's expense reports, the newest change first; a new report opens at
// once, a long press asks to delete one with its positions and photos; the menu leads to the
// master data and the settings.
Page {
    id: screen

    readonly property ExpenseReportListController controller: list

    objectName: "expenseReportListScreen"
    title: I18n.t("Reisekosten")
    background: Rectangle {
        color: Theme.background
    }

    ExpenseReportListController {
        id: list
        Component.onCompleted: list.load()
    }

    function createReport() {
        list.startDraft();
        newDialog.start(I18n.t("Neue Abrechnung"), I18n.t("Anlegen"), {});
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
            HelpButton {
                objectName: "expenseReportHelp"
                topic: "expense_report"
            }
            ToolButton {
                objectName: "expenseReportListMenu"
                text: "⋮"
                onClicked: listMenu.open()
                Menu {
                    id: listMenu
                    y: parent.height
                    MenuItem {
                        objectName: "expenseReportProfileEntry"
                        text: I18n.t("Stammdaten")
                        onTriggered: list.openProfile()
                    }
                    MenuItem {
                        objectName: "expenseReportSettingsEntry"
                        text: I18n.t("Einstellungen")
                        onTriggered: list.openSettings()
                    }
                }
            }
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: list.loading
        running: visible
    }

    Label {
        objectName: "expenseReportListError"
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.spacingLarge
        visible: !list.loading && list.errorText.length > 0
        text: list.errorText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: Theme.error
        font.pixelSize: Theme.textBody
    }

    ColumnLayout {
        objectName: "expenseReportListEmpty"
        anchors.centerIn: parent
        visible: !list.loading && list.errorText.length === 0 && list.reports.count === 0
        spacing: Theme.spacingSmall
        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            // receipt_long
            codePoint: 0xEF6E
            font.pixelSize: Theme.iconHuge
            color: Theme.textSecondary
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: I18n.t("Noch keine Abrechnung")
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textLarge
        }
        Button {
            objectName: "expenseReportCreateFirst"
            Layout.alignment: Qt.AlignHCenter
            highlighted: true
            text: I18n.t("Abrechnung anlegen")
            onClicked: screen.createReport()
        }
    }

    ListView {
        id: cards
        objectName: "expenseReportCards"
        anchors.fill: parent
        visible: !list.loading && list.errorText.length === 0 && list.reports.count > 0
        model: list.reports
        spacing: Theme.spacingSmall
        topMargin: Theme.spacingMedium
        leftMargin: Theme.spacingMedium
        rightMargin: Theme.spacingMedium
        bottomMargin: Theme.listFabClearance
        clip: true
        delegate: ExpenseReportCard {
            id: card
            width: cards.width - cards.leftMargin - cards.rightMargin
            onOpened: list.openReport(card.key)
            onDeleteAsked: {
                deleteDialog.reportId = card.key;
                deleteDialog.open();
            }
        }
    }

    RoundButton {
        objectName: "expenseReportAdd"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        visible: list.errorText.length === 0
        highlighted: true
        text: "+ " + I18n.t("Abrechnung anlegen")
        onClicked: screen.createReport()
    }

    ExpenseReportDialog {
        id: newDialog
        controller: list
        onConfirmed: (title, destination, purpose) => list.createReport(title, purpose, destination)
    }

    Dialog {
        id: deleteDialog
        property string reportId
        objectName: "expenseReportDeleteDialog"
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(screen.width - 2 * Theme.spacingLarge, Theme.dialogWidth)
        title: I18n.t("Abrechnung löschen")
        ColumnLayout {
            anchors.fill: parent
            Label {
                Layout.fillWidth: true
                text: list.deleteQuestion(deleteDialog.reportId)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "expenseReportDeleteCancel"
                flat: true
                text: PluginLabels.cancel()
                onClicked: deleteDialog.reject()
            }
            Button {
                id: confirmDelete
                objectName: "expenseReportDeleteConfirm"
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
        onAccepted: list.deleteReport(deleteDialog.reportId)
    }
}
