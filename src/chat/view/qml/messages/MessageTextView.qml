import QtQuick
import Vynora.Shared
import Vynora.Chat

// The text of a message: the rich text the text writer made, links as "link:<index>" into the
// link table. A mention's target is the user id it names ("@..."); every other target opens
// as a link.
Text {
    id: view

    property string richText
    property string plainText
    property var linkTargets: []
    property real maximumWidth: 0
    property bool isChannel: false
    property bool isOwn: false

    signal linkTapped(string target)
    signal mentionTapped(string userId)

    objectName: "messageText"
    width: maximumWidth > 0 ? Math.min(implicitWidth, maximumWidth) : implicitWidth
    text: richText.length > 0 ? richText : plainText
    textFormat: richText.length > 0 ? Text.RichText : Text.PlainText
    wrapMode: Text.Wrap
    color: BubbleRules.bodyColour(isChannel, isOwn)
    linkColor: Theme.primary
    font.pixelSize: Theme.textBubbleBody
    onLinkActivated: link => {
        const index = link.startsWith("link:") ? Number(link.substring(5)) : -1;
        if (!(index >= 0 && index < linkTargets.length))
            return;
        const target = String(linkTargets[index]);
        if (target.startsWith("@"))
            view.mentionTapped(target);
        else
            view.linkTapped(target);
    }
}
