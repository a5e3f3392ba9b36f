pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.GroupCash
import Vynora.Plugins
import Vynora.Shared

// The tab "Ausgaben": one card per expense, keyed by its id; a tap edits it in an open box, a
// swipe from the end asks "Ausgabe löschen" and only a yes deletes it (also in a settled box).
Item {
    id: view

    required property GroupCashScreenController controller

    objectName: "groupCashExpenseList"

    ColumnLayout {
        objectName: "groupCashExpensesEmpty"
        anchors.centerIn: parent
        visible: !view.controller.hasExpenses
        spacing: Theme.spacingSmall
        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            // receipt_long
            codePoint: 0xEF6E
            font.pixelSize: Theme.iconHuge
            color: Theme.textTertiary
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: GroupCashWords.of("noExpenses")
            textFormat: Text.PlainText
            color: Theme.textSecondary
        }
    }

    ListView {
        id: cards
        objectName: "groupCashExpenseCards"
        anchors.fill: parent
        visible: view.controller.hasExpenses
        model: view.controller.expenses
        spacing: Theme.spacingSmall
        topMargin: Theme.spacingMedium
        leftMargin: Theme.spacingMedium
        rightMargin: Theme.spacingMedium
        bottomMargin: Theme.listFabClearance
        clip: true
        delegate: SwipeDelegate {
            id: card
            required property string key
            required property string title
            required property string payer
            required property string split
            required property string amount

            objectName: "groupCashExpense_" + card.key
            width: cards.width - cards.leftMargin - cards.rightMargin
            background: Rectangle {
                color: Theme.cardBackground
                radius: Theme.radiusSmall
            }
            onClicked: {
                if (view.controller.open)
                    view.controller.startEditor(card.key);
            }
            swipe.right: Rectangle {
                objectName: "groupCashExpenseSwipe"
                // The card itself, which outlives the swipe's own parent while the row goes.
                width: card.width
                height: card.height
                anchors.right: card.right
                color: Theme.error
                radius: Theme.radiusSmall
                MaterialIcon {
                    anchors.right: parent.right
                    anchors.rightMargin: Theme.spacingLarge
                    anchors.verticalCenter: parent.verticalCenter
                    // delete
                    codePoint: 0xE872
                    font.pixelSize: Theme.iconMedium
                    color: Theme.onBadge
                }
            }
            swipe.onCompleted: deleteQuestion.ask(card.key, card.title, card)
            contentItem: RowLayout {
                spacing: Theme.spacingMedium
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingTiny
                    Label {
                        objectName: "groupCashExpenseTitle"
                        Layout.fillWidth: true
                        text: card.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textPrimary
                        font.weight: Font.DemiBold
                    }
                    Label {
                        objectName: "groupCashExpensePayer"
                        Layout.fillWidth: true
                        text: card.payer
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                    Label {
                        objectName: "groupCashExpenseSplit"
                        Layout.fillWidth: true
                        text: card.split
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textTertiary
                        font.pixelSize: Theme.textSmall
                    }
                }
                Label {
                    objectName: "groupCashExpenseAmount"
                    text: card.amount
                    textFormat: Text.PlainText
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textLarge
                    font.weight: Font.Bold
                }
            }
        }
    }

    Dialog {
        id: deleteQuestion

        property string expenseId
        property SwipeDelegate card
        property bool yes: false

        function ask(expenseId, title, card) {
            deleteQuestion.expenseId = expenseId;
            deleteQuestion.card = card;
            deleteQuestion.yes = false;
            questionText.text = title;
            deleteQuestion.open();
        }

        objectName: "groupCashDeleteExpense"
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)
        title: GroupCashWords.of("deleteExpense")
        Label {
            id: questionText
            objectName: "groupCashDeleteExpenseText"
            width: parent.width
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        footer: DialogButtonBox {
            Button {
                objectName: "groupCashDeleteExpenseNo"
                text: PluginLabels.cancel()
                flat: true
                onClicked: deleteQuestion.close()
            }
            Button {
                objectName: "groupCashDeleteExpenseYes"
                flat: true
                text: PluginLabels.remove()
                palette.buttonText: Theme.error
                onClicked: {
                    deleteQuestion.yes = true;
                    deleteQuestion.close();
                }
            }
        }
        onClosed: {
            if (deleteQuestion.yes) {
                view.controller.deleteExpense(deleteQuestion.expenseId);
            } else if (deleteQuestion.card) {
                deleteQuestion.card.swipe.close();
            }
            deleteQuestion.card = null;
        }
    }
}
