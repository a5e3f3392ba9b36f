import QtQuick
import QtQuick.Controls
import Vynora.Shared

// A message as a plain line of its sender, text and time, until the bubble shows it.
Item {
    id: row

    property string senderName
    property string richText
    property var linkTargets: []
    property string timeText
    property bool own
    property bool firstOfRun

    signal actionsRequested
    signal senderTapped
    signal linkActivated(string target)

    implicitHeight: column.implicitHeight + 2 * Theme.spacingSmall
    height: implicitHeight

    Column {
        id: column
        x: Theme.spacingLarge
        y: Theme.spacingSmall
        width: row.width - 2 * Theme.spacingLarge
        spacing: Theme.spacingSmall

        Label {
            objectName: "messageSender"
            visible: row.firstOfRun && !row.own
            text: row.senderName
            textFormat: Text.PlainText
            color: Theme.primary
            font.pixelSize: Theme.textSmall
            TapHandler {
                onTapped: row.senderTapped()
            }
        }
        Label {
            objectName: "messageText"
            width: parent.width
            wrapMode: Text.Wrap
            // The list's rich text: every text escaped, links as indices into the link table.
            textFormat: Text.RichText
            text: row.richText
            horizontalAlignment: row.own ? Text.AlignRight : Text.AlignLeft
            // "link:<index>" names an entry of the link table.
            onLinkActivated: link => {
                const index = link.startsWith("link:") ? parseInt(link.substring(5)) : -1;
                if (index >= 0 && index < row.linkTargets.length)
                    row.linkActivated(row.linkTargets[index]);
            }
        }
        Label {
            width: parent.width
            horizontalAlignment: row.own ? Text.AlignRight : Text.AlignLeft
            text: row.timeText
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textCaption
        }
    }

    TapHandler {
        acceptedButtons: Qt.RightButton // qmllint disable
        onTapped: row.actionsRequested()
    }
    TapHandler {
        onLongPressed: row.actionsRequested()
    }
}
