import QtQuick
import QtQuick.Controls
import Vynora.Shared
import Vynora.Elements
import Vynora.Ui
import Vynora.GroupCall

// The in-call chat: the call room's messages, newest at the bottom, and a line to write one.
Rectangle {
    id: panel

    required property GroupCallScreenState screenState
    readonly property var call: panel.screenState.provider
    readonly property var messages: panel.call ? panel.call.chatMessages : []
    // The short name of a sender; the screen passes the app's.
    property var shortName: function (userId) {
        return userId.split(":")[0].replace(/^@/, "")
    }

    function send() {
        panel.call.sendChatMessage(input.text)
        input.clear()
    }

    objectName: "groupCallChatPanel"
    height: Theme.groupCallChatHeight
    radius: Theme.groupCallPanelRadius
    color: Theme.groupCallPanel
    border.width: 1
    border.color: Theme.groupCallPanelBorder

    Row {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Theme.groupCallPanelMargin
        spacing: Theme.groupCallPanelMargin
        MaterialIcon {
            anchors.verticalCenter: parent.verticalCenter
            codePoint: 0xE0CA  // chat_bubble
            color: Theme.groupCallText
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            width: header.width - 2 * Theme.groupCallControlSize
            text: "Chat"
            textFormat: Text.PlainText
            color: Theme.groupCallText
            font.weight: Font.Bold
        }
        ToolButton {
            objectName: "chatPanelClose"
            contentItem: MaterialIcon {
                codePoint: 0xE5CD  // close
                color: Theme.groupCallText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: panel.screenState.toggleChat()
        }
    }

    Label {
        objectName: "chatPanelEmpty"
        anchors.centerIn: list
        visible: panel.messages.length === 0
        text: I18n.pick({"de": "Noch keine Nachrichten", "en": "No messages yet", "nl": "Nog geen berichten", "fr": "Pas encore de messages", "es": "Aún no hay mensajes", "it": "Ancora nessun messaggio", "pt": "Ainda não há mensagens"})
        textFormat: Text.PlainText
        color: Theme.groupCallTextGrey
    }

    ListView {
        id: list
        objectName: "chatPanelMessages"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: inputRow.top
        anchors.margins: Theme.groupCallPanelMargin
        clip: true
        verticalLayoutDirection: ListView.BottomToTop
        model: panel.messages.slice().reverse()
        delegate: Label {
            required property var modelData
            width: ListView.view.width
            wrapMode: Text.Wrap
            textFormat: Text.StyledText
            // The name and body are escaped before they go into the styled text.
            text: "<b><font color=\"" + (modelData.own ? Theme.groupCallAccent : Theme.groupCallAmber) + "\">"
                  + panel.escaped(panel.shortName(modelData.sender)) + ": </font></b>" + panel.escaped(modelData.body)
            color: Theme.groupCallTextLight
        }
    }

    function escaped(text) {
        return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;")
    }

    Row {
        id: inputRow
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.groupCallPanelMargin
        spacing: Theme.groupCallPanelMargin
        TextField {
            id: input
            objectName: "chatPanelInput"
            width: inputRow.width - sendButton.width - inputRow.spacing
            placeholderText: I18n.pick({"de": "Nachricht schreiben…", "en": "Write a message…", "nl": "Schrijf een bericht…", "fr": "Écrire un message…", "es": "Escribe un mensaje…", "it": "Scrivi un messaggio…", "pt": "Escreva uma mensagem…"})
            color: Theme.groupCallText
            onAccepted: panel.send()
        }
        ToolButton {
            id: sendButton
            objectName: "chatPanelSend"
            contentItem: MaterialIcon {
                codePoint: 0xE163  // send
                color: Theme.groupCallAccent
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: panel.send()
        }
    }
}
