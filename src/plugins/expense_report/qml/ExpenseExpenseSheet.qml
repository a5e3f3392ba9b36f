pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.ExpenseReport
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// "Ausgaben übernehmen": the trip's expenses with an amount, the preselection checked, those
// another member paid dimmed; "{n} übernehmen" copies the checked ones. At most 80 % high.
Drawer {
    id: sheet

    required property ExpenseReportController controller

    objectName: "expenseExpenseSheet"
    edge: Qt.BottomEdge // qmllint disable type
    width: parent ? parent.width : 0
    height: Math.min(column.implicitHeight + 2 * Theme.spacingSmall, (parent ? parent.height : 0) * 0.8)
    modal: true
    background: Rectangle {
        color: Theme.sheetBackground
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.topMargin: Theme.spacingSmall
        spacing: 0
        Label {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingLarge
            text: I18n.t("Ausgaben übernehmen")
            textFormat: Text.PlainText
            font.pixelSize: Theme.textSheetTitle
            font.bold: true
            color: Theme.textPrimary
        }
        Label {
            objectName: "expenseExpenseHint"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingLarge
            text: sheet.controller.expenseHint
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.textSmall
            color: Theme.textSecondary
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: Theme.spacingSmall
            implicitHeight: Theme.dividerThickness
            color: Theme.divider
        }
        ListView {
            id: expenseList
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: contentHeight
            clip: true
            model: sheet.controller.expenses
            delegate: CheckDelegate {
                id: expense
                required property string key
                required property string title
                required property string line
                required property bool dimmed
                required property bool chosen
                objectName: "expenseChoice_" + expense.key
                width: expenseList.width
                checked: expense.chosen
                onClicked: sheet.controller.setExpenseChecked(expense.key, expense.checked)
                contentItem: ColumnLayout {
                    spacing: 0
                    Label {
                        Layout.fillWidth: true
                        text: expense.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: Theme.textBody
                        color: Theme.textPrimary
                    }
                    Label {
                        objectName: "expenseChoiceLine"
                        Layout.fillWidth: true
                        text: expense.line
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: Theme.textSmall
                        color: expense.dimmed ? Theme.textFaint : Theme.textSecondary
                    }
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: Theme.dividerThickness
            color: Theme.divider
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: Theme.spacingSmall
            Button {
                objectName: "expenseImportCancel"
                flat: true
                text: PluginLabels.cancel()
                onClicked: sheet.close()
            }
            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "expenseImportTake"
                highlighted: true
                enabled: sheet.controller.checkedCount > 0
                text: sheet.controller.takeOverLabel
                onClicked: {
                    sheet.close();
                    sheet.controller.takeOver();
                }
            }
        }
    }
}
