pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vynora.Attendance
import Vynora.Elements
import Vynora.Plugins
import Vynora.Shared

// "Termine": the list's sessions, latest first, with room below the last card for the button;
// "Noch keine Termine" without any.
Item {
    id: pane

    required property KeyedRowModel sessions
    property bool canEdit: false

    signal opened(string key)
    signal deleteAsked(string key, string title)

    Column {
        objectName: "attendanceSessionsEmpty"
        anchors.centerIn: parent
        visible: pane.sessions.count === 0
        spacing: Theme.spacingSmall
        MaterialIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            // event_busy
            codePoint: 0xE615
            font.pixelSize: Theme.iconHuge
            color: Theme.textSecondary
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: AttendanceWords.of("noSessions")
            textFormat: Text.PlainText
            color: Theme.textPrimary
        }
    }

    ListView {
        id: cards
        objectName: "attendanceSessionCards"
        anchors.fill: parent
        visible: pane.sessions.count > 0
        model: pane.sessions
        spacing: Theme.spacingSmall
        topMargin: Theme.spacingMedium
        leftMargin: Theme.spacingMedium
        rightMargin: Theme.spacingMedium
        // The floating button leaves the last card readable.
        bottomMargin: Theme.listFabClearance + Theme.spacingMedium
        clip: true
        delegate: AttendanceSessionCard {
            width: cards.width - cards.leftMargin - cards.rightMargin
            canEdit: pane.canEdit
            onOpened: key => pane.opened(key)
            onDeleteAsked: (key, title) => pane.deleteAsked(key, title)
        }
    }
}
