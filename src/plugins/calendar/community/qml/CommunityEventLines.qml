pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vynora.Calendar
import Vynora.Elements
import Vynora.Shared

// The lines a card shows under its title: the time, the place and the proposer when there is one,
// the description when there is one. Member texts are plain text.
ColumnLayout {
    id: lines

    required property string key
    required property string time
    required property string location
    required property string proposer
    required property string description

    spacing: Theme.spacingSmall

    component IconLine: RowLayout {
        id: line

        property int codePoint
        property string name
        property alias text: lineText.text

        Layout.fillWidth: true
        spacing: Theme.spacingSmall
        MaterialIcon {
            codePoint: line.codePoint
            color: Theme.textSecondary
            font.pixelSize: Theme.iconTiny
        }
        Text {
            id: lineText
            objectName: line.name
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
    }

    IconLine {
        // schedule
        codePoint: 0xE8B5
        name: "communityTime_" + lines.key
        text: lines.time
    }
    IconLine {
        // place
        codePoint: 0xE55F
        name: "communityPlace_" + lines.key
        visible: lines.location.length > 0
        text: lines.location
    }
    IconLine {
        // person
        codePoint: 0xE7FD
        name: "communityProposer_" + lines.key
        visible: lines.proposer.length > 0
        text: CommunityWords.of("proposedBy") + lines.proposer
    }
    Text {
        objectName: "communityDescription_" + lines.key
        Layout.fillWidth: true
        visible: lines.description.length > 0
        text: lines.description
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        color: Theme.textPrimary
        font.pixelSize: Theme.textBody
    }
}
