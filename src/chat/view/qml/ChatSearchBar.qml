import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared

// The in-chat search: the query field, focused when the bar shows; while it holds text the
// counter ("1/3" or "Keine Ergebnisse") and the arrows to the next newer and older hit; the close
// button. Every text change is reported; the hits are the page's.
Rectangle {
    id: bar

    property int hitCount: 0
    property int currentIndex: -1
    // "searchHint" and "noResults" in the current language.
    property var texts: ({})

    signal searchChanged(string text)
    signal nextRequested
    signal previousRequested
    signal closeRequested

    objectName: "chatSearchBar"
    implicitHeight: row.implicitHeight + 2 * Theme.spacingSmall
    color: Theme.chatSecondaryBackground

    Component.onCompleted: field.forceActiveFocus()

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: Theme.spacingMedium
        anchors.rightMargin: Theme.spacingSmall
        spacing: Theme.spacingSmall

        TextField {
            id: field
            objectName: "chatSearchField"
            Layout.fillWidth: true
            placeholderText: bar.texts.searchHint
            selectByMouse: true
            onTextChanged: bar.searchChanged(field.text)
            Keys.onReturnPressed: bar.nextRequested()
            Keys.onEscapePressed: bar.closeRequested()
        }
        Label {
            objectName: "chatSearchCounter"
            visible: field.text.length > 0
            text: bar.hitCount < 1 ? bar.texts.noResults : (bar.currentIndex + 1) + "/" + bar.hitCount
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
        ChatHeaderButton {
            objectName: "chatSearchPrevious"
            visible: field.text.length > 0
            enabled: bar.hitCount >= 1
            // keyboard_arrow_up
            codePoint: 0xE316
            iconSize: Theme.chatTabIcon
            onClicked: bar.previousRequested()
        }
        ChatHeaderButton {
            objectName: "chatSearchNext"
            visible: field.text.length > 0
            enabled: bar.hitCount >= 1
            // keyboard_arrow_down
            codePoint: 0xE313
            iconSize: Theme.chatTabIcon
            onClicked: bar.nextRequested()
        }
        ChatHeaderButton {
            objectName: "chatSearchClose"
            // close
            codePoint: 0xE5CD
            iconSize: Theme.chatTabIcon
            onClicked: bar.closeRequested()
        }
    }
}
