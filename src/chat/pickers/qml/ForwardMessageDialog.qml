import QtQuick
import QtQuick.Controls
import Vynora.Style
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Pickers

// "Nachricht weiterleiten": every chat, newest first, searched by name; a chosen chat is asked
// for once and then gets the message. While the forward runs the rows do not react. The qmllint
// of Qt 6.4 takes the page's ids inside a delegate for unqualified.
Page {
    id: screen

    // The message to forward, as the chat page pushes it.
    property var message

    readonly property ForwardMessageController controller: forward
    // The controller's texts by name; a map's keys are unknown to qmllint.
    readonly property var texts: forward.texts

    objectName: "forwardMessageDialog"
    title: screen.texts.title
    focus: true
    background: Rectangle {
        color: Theme.background
    }

    ForwardMessageController {
        id: forward
        message: screen.message
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            spacing: Theme.spacingSmall

            ToolButton {
                objectName: "forwardBack"
                activeFocusOnTab: false
                contentItem: MaterialIcon {
                    codePoint: 0xE5C4
                    color: Theme.foreground
                    font.pixelSize: Theme.iconSmall
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: forward.close()
            }
            Label {
                Layout.fillWidth: true
                text: screen.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        spacing: Theme.spacingMedium

        PickerSearchField {
            id: search
            objectName: "forwardSearch"
            Layout.fillWidth: true
            focus: true
            outlined: true
            placeholderText: screen.texts.search
            text: forward.query
            onTextEdited: forward.query = text
            Keys.onDownPressed: list.forceActiveFocus()
            Keys.onReturnPressed: list.forwardCurrent()
        }

        ProgressBar {
            objectName: "forwardSending"
            Layout.fillWidth: true
            visible: forward.sending
            indeterminate: true
        }

        ListView {
            id: list
            objectName: "forwardList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: forward.rows.count > 0
            clip: true
            activeFocusOnTab: true
            keyNavigationEnabled: true
            model: forward.rows
            ScrollBar.vertical: ScrollBar {}
            // A new list has no current row; the keyboard starts on the first.
            onActiveFocusChanged: {
                if (activeFocus && currentIndex < 0 && count > 0)
                    currentIndex = 0;
            }

            function forwardCurrent() {
                if (currentItem && !forward.sending)
                    forward.forwardTo((currentItem as RoomPickerRow).roomId);
            }

            delegate: RoomPickerRow {
                id: forwardRow
                avatarSize: Theme.forwardAvatarSize
                avatarTextSize: Theme.textLarge
                enabled: !forward.sending // qmllint disable unqualified
                highlighted: list.activeFocus && ListView.isCurrentItem // qmllint disable unqualified
                onClicked: forward.forwardTo(forwardRow.roomId) // qmllint disable unqualified
            }

            Keys.onReturnPressed: forwardCurrent()
            Keys.onEnterPressed: forwardCurrent()
        }

        Label {
            objectName: "forwardEmpty"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: forward.rows.count === 0
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: screen.texts.empty
            textFormat: Text.PlainText
            color: Theme.textSecondary
        }
    }

    Dialog {
        id: question
        objectName: "forwardQuestion"
        parent: Overlay.overlay
        x: (parent.width - width) / 2
        y: (parent.height - height) / 2
        width: Math.min(Theme.dialogWidth, parent.width - 2 * Theme.spacingLarge)
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        title: screen.texts.title

        // Opened and closed by the controller; Escape or a click beside it answers no.
        readonly property bool asking: forward.asking
        onAskingChanged: {
            if (asking)
                open();
            else
                close();
        }
        onClosed: forward.answer(false)

        contentItem: Label {
            objectName: "forwardQuestionText"
            text: forward.question
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }

        footer: DialogButtonBox {
            Button {
                objectName: "forwardCancel"
                flat: true
                text: screen.texts.cancel
                onClicked: forward.answer(false)
            }
            Button {
                objectName: "forwardConfirm"
                flat: true
                text: screen.texts.confirm
                Material.foreground: Theme.primary
                onClicked: forward.answer(true)
            }
        }
    }

    // Wherever the keyboard is on the page (the router's view holds it until Tab moves it in).
    Shortcut {
        sequence: "Esc"
        enabled: screen.visible && !forward.asking
        onActivated: forward.close()
    }
}
