pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// The page a kit's wizard shows once its run started: a spinner while it runs, the completion
// view when it is done, and the run's log line by line, coloured by its "✓" and "✗".
ColumnLayout {
    id: page

    required property bool running
    required property bool done
    // {"text", "tone"} per line.
    required property var entries
    required property string doneTitle
    required property string doneText
    required property string finishText

    signal finished()

    spacing: Theme.spacingLarge

    BusyIndicator {
        objectName: "kitRunning"
        Layout.alignment: Qt.AlignHCenter // qmllint disable type
        visible: page.running
        running: visible
    }

    ColumnLayout {
        objectName: "kitDone"
        Layout.fillWidth: true
        visible: page.done
        spacing: Theme.spacingMedium

        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter // qmllint disable type
            // check_circle
            codePoint: 0xE86C
            color: Theme.primary
            font.pixelSize: Theme.iconHuge
        }
        Label {
            objectName: "kitDoneTitle"
            Layout.fillWidth: true
            text: page.doneTitle
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: Theme.textTitle
            font.weight: Font.Bold
            color: Theme.textPrimary
        }
        Label {
            Layout.fillWidth: true
            text: page.doneText
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: Theme.textBody
            color: Theme.textSecondary
        }
        Button {
            objectName: "kitFinish"
            Layout.alignment: Qt.AlignHCenter // qmllint disable type
            highlighted: true
            text: page.finishText
            onClicked: page.finished()
        }
    }

    Rectangle {
        objectName: "kitLogBox"
        Layout.fillWidth: true
        Layout.fillHeight: true
        color: Theme.cardBackground
        border.color: Theme.divider
        border.width: Theme.badgeBorder
        radius: Theme.radiusSmall

        ListView {
            id: lines
            objectName: "kitLog"
            anchors.fill: parent
            anchors.margins: Theme.spacingMedium
            clip: true
            model: page.entries
            ScrollBar.vertical: ScrollBar {}
            // The newest line stays in sight while the run writes.
            onCountChanged: positionViewAtEnd()

            delegate: Label {
                id: line

                required property var modelData
                required property int index

                objectName: "kitLogLine_" + line.index
                width: ListView.view ? ListView.view.width : 0
                text: line.modelData.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Theme.textSmall
                color: line.modelData.tone === "accent" ? Theme.primary
                     : line.modelData.tone === "error" ? Theme.error : Theme.textSecondary
            }
        }
    }
}
