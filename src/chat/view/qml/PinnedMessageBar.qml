import QtQuick
import QtQuick.Controls
import Vynora.Style
import QtQuick.Layouts
import Vynora.Ui
import Vynora.Elements
import Vynora.Shared
import Vynora.Chat

// The strip above the message list with the room's most recently pinned message: who wrote it
// and the start of its text, the unpin button for those who may change the pins; a tap shows
// the whole text. It takes no space while nothing is pinned.
Item {
    id: bar

    property string roomId
    // The strip's state; tests pass their own.
    property PinnedMessageBarState controller: PinnedMessageBarState {
        roomId: bar.roomId
    }

    readonly property PinnedMessageBarState pinned: bar.controller
    // The pinned message's text, or the attachment text for one without text.
    readonly property string preview: bar.pinned.previewText !== "" ? bar.pinned.previewText : I18n.t("[Anhang]")

    objectName: "pinnedMessageBar"
    visible: bar.pinned.shown
    implicitHeight: bar.pinned.shown ? strip.implicitHeight : 0

    ItemDelegate {
        id: strip
        objectName: "pinnedStrip"
        anchors.fill: parent
        padding: Theme.spacingMedium
        leftPadding: Theme.spacingMedium + Theme.pinBorder
        onClicked: details.open()

        background: Rectangle {
            color: Theme.pinnedStripBackground
            Behavior on color {
                ColorAnimation {
                    duration: Theme.indicatorAnimationMs
                }
            }
            Rectangle {
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: Theme.pinBorder
                color: Theme.primary
            }
        }

        contentItem: RowLayout {
            spacing: Theme.pinGap

            MaterialIcon {
                codePoint: 0xF10D  // push_pin
                color: Theme.primary
                font.pixelSize: Theme.pinIcon
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0

                Label {
                    objectName: "pinnedSender"
                    Layout.fillWidth: true
                    text: I18n.t("Angepinnt · {name}", {"name": bar.pinned.senderName})
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Theme.pinnedNameSize
                    font.weight: Font.DemiBold
                    color: Theme.primary
                }
                Label {
                    objectName: "pinnedPreview"
                    Layout.fillWidth: true
                    text: bar.preview
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: Theme.pinnedTextSize
                    color: Theme.textPrimary
                }
            }
            ToolButton {
                objectName: "unpinButton"
                visible: bar.pinned.canUnpin
                ToolTip.visible: hovered
                ToolTip.text: I18n.t("Pin lösen")
                contentItem: MaterialIcon {
                    codePoint: 0xE5CD  // close
                    color: Theme.textSecondary
                    font.pixelSize: Theme.unpinIcon
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: bar.pinned.unpin()
            }
        }
    }

    Dialog {
        id: details
        objectName: "pinnedDetails"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
        modal: true

        header: RowLayout {
            spacing: Theme.spacingSmall

            Item {
                Layout.preferredWidth: Theme.spacingXXLarge - Theme.spacingSmall
            }
            MaterialIcon {
                Layout.topMargin: Theme.spacingXXLarge
                codePoint: 0xF10D  // push_pin
                color: Theme.primary
                font.pixelSize: Theme.pinDialogIcon
            }
            Label {
                objectName: "pinnedDetailsSender"
                Layout.topMargin: Theme.spacingXXLarge
                Layout.fillWidth: true
                text: bar.pinned.senderName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.pinDialogTitle
            }
        }

        contentItem: ScrollView {
            implicitHeight: Math.min(contentHeight, Theme.readableWidth)

            TextArea {
                objectName: "pinnedDetailsText"
                text: bar.preview
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                background: null
            }
        }

        footer: DialogButtonBox {
            Button {
                objectName: "pinnedDetailsClose"
                flat: true
                text: I18n.t("Schließen")
                onClicked: details.close()
            }
        }
    }
}
