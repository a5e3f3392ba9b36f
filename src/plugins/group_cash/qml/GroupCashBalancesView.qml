pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.GroupCash
import Vynora.Shared

// The tab "Salden": the ring chart, one row per balance (below zero in the error colour, else in
// the success colour), and the settlement suggestions or "Alle quitt 🎉".
Item {
    id: view

    required property GroupCashScreenController controller

    objectName: "groupCashBalancesView"

    Label {
        objectName: "groupCashBalancesEmpty"
        anchors.centerIn: parent
        visible: !view.controller.hasExpenses
        text: GroupCashWords.of("noExpenses")
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.pixelSize: Theme.textBody
    }

    Flickable {
        id: scroller
        objectName: "groupCashBalancesScroll"
        anchors.fill: parent
        visible: view.controller.hasExpenses
        contentWidth: width
        contentHeight: column.implicitHeight + 2 * Theme.spacingMedium
        clip: true

        ColumnLayout {
            id: column
            x: Theme.spacingMedium
            y: Theme.spacingMedium
            width: scroller.width - 2 * Theme.spacingMedium
            spacing: Theme.spacingSmall

            GroupCashBalanceChart {
                Layout.fillWidth: true
                controller: view.controller
            }
            SectionCaption {
                text: GroupCashWords.of("balances")
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: balanceColumn.implicitHeight
                color: Theme.cardBackground
                radius: Theme.radiusSmall
                ColumnLayout {
                    id: balanceColumn
                    width: parent.width
                    spacing: 0
                    Repeater {
                        model: view.controller.balances
                        delegate: ColumnLayout {
                            id: balanceRow
                            required property string key
                            required property string name
                            required property string amount
                            required property bool negative
                            required property int index

                            objectName: "groupCashBalance_" + balanceRow.key
                            Layout.fillWidth: true
                            spacing: 0
                            Rectangle {
                                Layout.fillWidth: true
                                visible: balanceRow.index > 0
                                implicitHeight: 1
                                color: Theme.divider
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                Layout.margins: Theme.spacingMedium
                                Label {
                                    objectName: "groupCashBalanceName"
                                    Layout.fillWidth: true
                                    text: balanceRow.name
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    color: Theme.textPrimary
                                }
                                Label {
                                    objectName: "groupCashBalanceAmount"
                                    text: balanceRow.amount
                                    textFormat: Text.PlainText
                                    font.weight: Font.Bold
                                    color: balanceRow.negative ? Theme.error : Theme.success
                                }
                            }
                        }
                    }
                }
            }
            SectionCaption {
                Layout.topMargin: Theme.spacingMedium
                text: GroupCashWords.of("suggestions")
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: view.controller.suggestions.count > 0 ? suggestionColumn.implicitHeight : even.implicitHeight + 2 * Theme.spacingLarge
                color: Theme.cardBackground
                radius: Theme.radiusSmall
                Label {
                    id: even
                    objectName: "groupCashAllEven"
                    anchors.centerIn: parent
                    visible: view.controller.suggestions.count === 0
                    text: GroupCashWords.of("allEven")
                    textFormat: Text.PlainText
                    color: Theme.primary
                }
                ColumnLayout {
                    id: suggestionColumn
                    width: parent.width
                    visible: view.controller.suggestions.count > 0
                    spacing: 0
                    Repeater {
                        model: view.controller.suggestions
                        delegate: ColumnLayout {
                            id: suggestionRow
                            required property string payer
                            required property string receiver
                            required property string amount
                            required property int index

                            Layout.fillWidth: true
                            spacing: 0
                            Rectangle {
                                Layout.fillWidth: true
                                visible: suggestionRow.index > 0
                                implicitHeight: 1
                                color: Theme.divider
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                Layout.margins: Theme.spacingMedium
                                Row {
                                    Layout.fillWidth: true
                                    Label {
                                        objectName: "groupCashSuggestionPayer"
                                        text: suggestionRow.payer
                                        textFormat: Text.PlainText
                                        font.weight: Font.DemiBold
                                        color: Theme.textPrimary
                                    }
                                    Label {
                                        text: " " + GroupCashWords.of("pays") + " "
                                        textFormat: Text.PlainText
                                        color: Theme.textSecondary
                                    }
                                    Label {
                                        objectName: "groupCashSuggestionReceiver"
                                        text: suggestionRow.receiver
                                        textFormat: Text.PlainText
                                        font.weight: Font.DemiBold
                                        color: Theme.textPrimary
                                    }
                                }
                                Label {
                                    objectName: "groupCashSuggestionAmount"
                                    text: suggestionRow.amount
                                    textFormat: Text.PlainText
                                    font.weight: Font.Bold
                                    color: Theme.primary
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
