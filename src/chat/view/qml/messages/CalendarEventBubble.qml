import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui
import Vynora.Chat

// The bubble of a calendar notice: the sender's name on the other side, the title, the date
// line, the description and, while the event can be joined, the button that joins its call;
// the message's time below.
Item {
    id: bubble

    // calendarNotice of the row: "title", "description", "when", "joinable", "running".
    property var notice: ({})
    property bool onOwnSide: false
    property string senderName
    property string timeText

    signal joinRequested()

    objectName: "calendarEventBubble"
    implicitHeight: column.implicitHeight + 2 * BubbleMetrics.marginV

    ColumnLayout {
        id: column
        x: bubble.onOwnSide ? BubbleMetrics.marginFar : BubbleMetrics.calendarMarginNear
        y: BubbleMetrics.marginV
        width: bubble.width - BubbleMetrics.marginFar - BubbleMetrics.calendarMarginNear
        spacing: Theme.spacingSmall

        Label {
            objectName: "calendarSender"
            visible: !bubble.onOwnSide
            text: bubble.senderName
            textFormat: Text.PlainText
            color: Theme.primary
            font.pixelSize: Theme.textSmall
            font.weight: Font.DemiBold
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: content.implicitHeight + 2 * BubbleMetrics.padV
            radius: BubbleMetrics.calendarRadius
            color: Theme.cardBackground
            border.width: 1
            border.color: Qt.alpha(Theme.primary, BubbleMetrics.calendarBorderOpacity)

            ColumnLayout {
                id: content
                x: BubbleMetrics.padH
                y: BubbleMetrics.padV
                width: parent.width - 2 * BubbleMetrics.padH
                spacing: Theme.spacingSmall

                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingSmall

                    MaterialIcon {
                        // event
                        codePoint: 0xE878
                        color: Theme.primary
                        font.pixelSize: BubbleMetrics.calendarIcon
                    }
                    Label {
                        objectName: "calendarTitle"
                        Layout.fillWidth: true
                        text: bubble.notice.title ?? ""
                        textFormat: Text.PlainText
                        color: Theme.textPrimary
                        font.pixelSize: BubbleMetrics.calendarTitle
                        font.weight: Font.DemiBold
                        wrapMode: Text.Wrap
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    visible: (bubble.notice.when ?? "").length > 0
                    spacing: Theme.spacingSmall

                    MaterialIcon {
                        // schedule
                        codePoint: 0xE8B5
                        color: Theme.textSecondary
                        font.pixelSize: BubbleMetrics.calendarIcon
                    }
                    Label {
                        objectName: "calendarWhen"
                        Layout.fillWidth: true
                        text: bubble.notice.when ?? ""
                        textFormat: Text.PlainText
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
                Label {
                    objectName: "calendarDescription"
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: bubble.notice.description ?? ""
                    textFormat: Text.PlainText
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                    wrapMode: Text.Wrap
                    maximumLineCount: BubbleMetrics.calendarDescriptionLines
                    elide: Text.ElideRight
                }
                Button {
                    objectName: "calendarJoin"
                    Layout.fillWidth: true
                    visible: bubble.notice.joinable === true
                    text: I18n.t("Beitreten")
                    onClicked: bubble.joinRequested()

                    // The highlight colour while the event runs.
                    background: Rectangle {
                        objectName: "calendarJoinBackground"
                        radius: Theme.radiusSmall
                        color: bubble.notice.running === true ? Theme.success : Theme.primary
                    }

                    contentItem: RowLayout {
                        spacing: Theme.spacingSmall

                        Item {
                            Layout.fillWidth: true
                        }
                        MaterialIcon {
                            // call
                            codePoint: 0xE0B0
                            color: Theme.onBadge
                            font.pixelSize: BubbleMetrics.calendarIcon
                        }
                        Label {
                            text: I18n.t("Beitreten")
                            textFormat: Text.PlainText
                            color: Theme.onBadge
                            font.pixelSize: Theme.textBody
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                    }
                }
            }
        }

        Label {
            objectName: "calendarTime"
            Layout.alignment: bubble.onOwnSide ? Qt.AlignRight : Qt.AlignLeft
            text: bubble.timeText
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textCaption
        }
    }
}
