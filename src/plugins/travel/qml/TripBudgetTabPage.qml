pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Travel
import Vynora.Ui

// "Budget": the totals, paid and remaining; the expenses with their paid mark (a tap on it
// switches it); a tap opens the editor, a swipe removes the expense, "+" adds one.
Item {
    id: page

    required property TripDetailController trip
    readonly property TripBudgetTab controller: tab

    objectName: "tripBudgetTab"

    TripBudgetTab {
        id: tab
        trip: page.trip
        shown: page.visible
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        Rectangle {
            objectName: "budgetTotals"
            Layout.fillWidth: true
            Layout.margins: Theme.spacingLarge
            implicitHeight: totals.implicitHeight + 2 * Theme.spacingLarge
            color: Theme.cardBackground
            radius: Theme.radiusLarge
            RowLayout {
                id: totals
                anchors.fill: parent
                anchors.margins: Theme.spacingLarge
                SummaryCell {
                    objectName: "budgetTotal"
                    label: I18n.t("Gesamt")
                    amount: tab.totalText
                    tint: Theme.textPrimary
                }
                SummaryCell {
                    objectName: "budgetPaid"
                    label: I18n.t("Bezahlt")
                    amount: tab.paidText
                    tint: Theme.success
                }
                SummaryCell {
                    objectName: "budgetRemaining"
                    label: I18n.t("Ausstehend")
                    amount: tab.remainingText
                    tint: Theme.error
                }
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Label {
                objectName: "budgetEmpty"
                anchors.centerIn: parent
                visible: tab.empty
                text: I18n.t("Ausgabe hinzufügen")
                textFormat: Text.PlainText
                color: Theme.textMuted
            }
            ListView {
                id: rows
                anchors.fill: parent
                anchors.leftMargin: Theme.spacingLarge
                anchors.rightMargin: Theme.spacingLarge
                bottomMargin: Theme.listFabClearance
                spacing: Theme.spacingSmall
                clip: true
                visible: !tab.empty
                model: tab.rows
                delegate: TripSwipeCard {
                    id: card
                    required property string key
                    required property int glyph
                    required property string title
                    required property string category
                    required property string amount
                    required property bool paid

                    objectName: "expenseRow_" + card.key
                    width: rows.width
                    onClicked: editor.start(card.key)
                    onRemoved: tab.removeExpense(card.key)
                    contentItem: RowLayout {
                        spacing: Theme.spacingMedium
                        MaterialIcon {
                            codePoint: card.glyph
                            font.pixelSize: Theme.iconMedium
                            color: Theme.primary
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            Label {
                                Layout.fillWidth: true
                                text: card.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: Theme.textPrimary
                                font.pixelSize: Theme.textBody
                            }
                            Label {
                                Layout.fillWidth: true
                                text: card.category
                                textFormat: Text.PlainText
                                color: Theme.textMuted
                                font.pixelSize: Theme.textCaption
                            }
                        }
                        ColumnLayout {
                            spacing: 0
                            Label {
                                objectName: "expenseAmount"
                                Layout.alignment: Qt.AlignRight
                                text: card.amount
                                textFormat: Text.PlainText
                                color: Theme.textPrimary
                                font.weight: Font.Bold
                            }
                            Button {
                                objectName: "expensePaid_" + card.key
                                Layout.alignment: Qt.AlignRight
                                flat: true
                                padding: 0
                                text: card.paid ? I18n.t("Bezahlt") : I18n.t("Offen")
                                onClicked: tab.togglePaid(card.key)
                                contentItem: Label {
                                    text: card.paid ? I18n.t("Bezahlt") : I18n.t("Offen")
                                    textFormat: Text.PlainText
                                    color: card.paid ? Theme.success : Theme.error
                                    font.pixelSize: Theme.textCaption
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    TripAddButton {
        objectName: "tripExpenseAdd"
        onClicked: editor.start("")
    }

    TripExpenseEditor {
        id: editor
        tab: tab
    }

    component SummaryCell: ColumnLayout {
        id: cell
        property string label
        property string amount
        property color tint
        // Three columns of one width.
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        spacing: Theme.spacingTiny
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: cell.label
            textFormat: Text.PlainText
            color: Theme.textMuted
            font.pixelSize: Theme.textCaption
        }
        Label {
            objectName: cell.objectName + "Amount"
            Layout.alignment: Qt.AlignHCenter
            text: cell.amount
            textFormat: Text.PlainText
            color: cell.tint
            font.pixelSize: Theme.textLarge
            font.weight: Font.Bold
        }
    }
}
