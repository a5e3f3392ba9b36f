import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.PluginViews

// The card of one unsaved change: its state icon and title, the status line, and while the
// user has to decide, sending it again (or keeping the own version) and discarding it.
Rectangle {
    id: card

    // One row of UnsavedChangesController.entries.
    required property var entry

    signal resendAsked(string itemKey)
    signal discardAsked(string itemKey)

    readonly property color stateColor: entry.state === "refused" ? Theme.error : entry.state === "conflict" ? Theme.primary : Theme.textSecondary

    objectName: "outboxEntryCard"
    implicitHeight: column.implicitHeight + 2 * ToolMetrics.cardPadding
    radius: Theme.radiusSmall
    color: Theme.surface

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: ToolMetrics.cardPadding
        spacing: Theme.spacingSmall

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingSmall

            MirroredIcon {
                objectName: "outboxEntryStateIcon"
                // error_outline, sync_problem, cloud_off
                codePoint: card.entry.state === "refused" ? 0xE001 : card.entry.state === "conflict" ? 0xE629 : 0xE2C1
                mirrored: card.entry.state === "conflict"
                color: card.stateColor
                font.pixelSize: ToolMetrics.cardStatusIcon
            }
            Label {
                objectName: "outboxEntryTitle"
                Layout.fillWidth: true
                text: card.entry.title
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Label {
            objectName: "outboxEntryStatus"
            Layout.fillWidth: true
            text: card.entry.status
            textFormat: Text.PlainText
            color: card.stateColor
            font.pixelSize: ToolMetrics.cardStatusText
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.fillWidth: true
            visible: card.entry.choices
            spacing: Theme.spacingSmall

            Button {
                id: resendButton
                objectName: "outboxEntryResend"
                text: card.entry.resendLabel
                flat: true
                onClicked: card.resendAsked(card.entry.itemKey)

                contentItem: Label {
                    text: resendButton.text
                    textFormat: Text.PlainText
                    color: Theme.primary
                    font: resendButton.font
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            Button {
                id: discardButton
                objectName: "outboxEntryDiscard"
                text: card.entry.discardLabel
                flat: true
                onClicked: card.discardAsked(card.entry.itemKey)

                contentItem: Label {
                    text: discardButton.text
                    textFormat: Text.PlainText
                    color: Theme.error
                    font: resendButton.font
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
