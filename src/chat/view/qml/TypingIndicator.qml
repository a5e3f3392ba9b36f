import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Ui
import Vynora.Shared
import Vynora.Chat

// The line between the message list and the composer that says who is typing. `users` is a
// list of {userId, displayName}; an empty list shows nothing.
Item {
    id: indicator

    property var users: []

    readonly property string text: ChatIndicators.typingText(indicator.users || [], I18n.languageCode)

    objectName: "typingIndicator"
    visible: indicator.text !== ""
    implicitWidth: indicator.visible ? row.implicitWidth + 2 * Theme.spacingLarge : 0
    implicitHeight: indicator.visible ? row.implicitHeight + 2 * Theme.indicatorGap : 0

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: Theme.spacingLarge
        anchors.rightMargin: Theme.spacingLarge
        anchors.topMargin: Theme.indicatorGap
        anchors.bottomMargin: Theme.indicatorGap
        spacing: Theme.spacingSmall

        TypingDots {
            visible: indicator.visible
            colour: Theme.primary
        }
        Label {
            objectName: "typingText"
            Layout.fillWidth: true
            text: indicator.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: Theme.typingTextSize
            font.italic: true
            color: Theme.textSecondary
        }
    }
}
