pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Club
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui

// One member's contributions as a bottom sheet: the name and what is open, the tiers to choose
// from, the assignment's removal, the member's payments of every year with their take-back, and
// the payment of the open amount. Each entry closes the sheet before it acts.
CashBookSheet {
    id: sheet

    required property ContributionsController controller
    property var entry: ({})

    signal tiersAsked
    signal paymentAsked(string memberId)

    objectName: "contributionMemberSheet"
    focus: true
    startShare: 0.6

    function start(memberId) {
        const shown = sheet.controller.memberSheet(memberId);
        if (shown.memberId === undefined)
            return;
        sheet.entry = shown;
        sheet.open();
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 2 * Theme.spacingLarge
        clip: true

        Column {
            id: column
            x: Theme.spacingLarge
            width: parent.width - 2 * Theme.spacingLarge
            spacing: Theme.spacingSmall

            Label {
                objectName: "contributionMemberName"
                width: parent.width
                text: sheet.entry.name ?? ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.weight: Font.Bold
                font.pixelSize: Theme.textLarge
                color: Theme.textPrimary
            }
            Label {
                objectName: "contributionMemberStatus"
                width: parent.width
                text: sheet.entry.status ?? ""
                textFormat: Text.PlainText
                color: Theme.textSecondary
            }

            ItemDelegate {
                objectName: "contributionMemberCreateTier"
                width: parent.width
                visible: sheet.entry.noTiers === true
                onClicked: {
                    sheet.close();
                    sheet.tiersAsked();
                }
                contentItem: Column {
                    spacing: 0
                    Label {
                        text: I18n.t("Beitragsstufe anlegen")
                        color: Theme.textPrimary
                    }
                    Label {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: I18n.t("Es gibt noch keine. Ohne Stufe lässt sich niemandem ein Beitrag zuordnen.")
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
            }

            Repeater {
                model: sheet.entry.tiers ?? []
                delegate: ItemDelegate {
                    id: tierEntry
                    required property var modelData
                    objectName: "contributionMemberTier_" + modelData.id
                    width: column.width
                    enabled: sheet.controller.mayAssign
                    onClicked: {
                        const member = sheet.entry.memberId;
                        sheet.close();
                        sheet.controller.assign(member, tierEntry.modelData.id);
                    }
                    contentItem: RowLayout {
                        spacing: Theme.spacingMedium
                        MaterialIcon {
                            objectName: "contributionMemberTierMark"
                            // radio_button_checked, radio_button_unchecked
                            codePoint: tierEntry.modelData.selected ? 0xE837 : 0xE836
                            font.pixelSize: Theme.iconMedium
                            color: tierEntry.modelData.selected ? Theme.primary : Theme.textSecondary
                        }
                        Label {
                            Layout.fillWidth: true
                            text: tierEntry.modelData.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.textPrimary
                        }
                        Label {
                            text: tierEntry.modelData.amount
                            textFormat: Text.PlainText
                            color: Theme.textSecondary
                        }
                    }
                }
            }

            ItemDelegate {
                objectName: "contributionMemberUnassign"
                width: parent.width
                visible: sheet.entry.hasAssignment === true && sheet.controller.mayAssign
                text: I18n.t("Zuordnung aufheben")
                onClicked: {
                    const member = sheet.entry.memberId;
                    sheet.close();
                    sheet.controller.unassign(member);
                }
            }

            Repeater {
                model: sheet.entry.payments ?? []
                delegate: RowLayout {
                    id: paymentRow
                    required property var modelData
                    objectName: "contributionMemberPayment"
                    width: column.width
                    Label {
                        objectName: "contributionMemberPaymentText"
                        Layout.fillWidth: true
                        text: paymentRow.modelData.text
                        textFormat: Text.PlainText
                        color: Theme.textPrimary
                    }
                    ToolButton {
                        objectName: "contributionMemberTakeBack"
                        visible: sheet.controller.mayPay
                        ToolTip.visible: hovered
                        ToolTip.text: I18n.t("Zahlung zurücknehmen")
                        Accessible.name: I18n.t("Zahlung zurücknehmen")
                        onClicked: {
                            const member = sheet.entry.memberId;
                            sheet.close();
                            sheet.controller.takeBackPayment(member, paymentRow.modelData.id);
                        }
                        contentItem: MaterialIcon {
                            // undo
                            codePoint: 0xE166
                            font.pixelSize: Theme.iconMedium
                            color: Theme.error
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                }
            }

            Button {
                objectName: "contributionMemberPay"
                visible: (sheet.entry.payText ?? "") !== "" && sheet.controller.mayPay
                highlighted: true
                text: sheet.entry.payText ?? ""
                onClicked: {
                    const member = sheet.entry.memberId;
                    sheet.close();
                    sheet.paymentAsked(member);
                }
            }
        }
    }
}
