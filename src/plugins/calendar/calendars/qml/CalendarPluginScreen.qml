import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Calendar
import Vynora.Elements
import Vynora.Shared

// The route "/calendar/:roomId" with the optional "calendarId": "Room not found" while the room
// mirror lacks the room, else the calendar screen over the room's model.
Page {
    id: host

    required property string roomId
    property string calendarId
    readonly property CalendarScreenController controller: calendar

    objectName: "calendarPluginScreen"
    background: Rectangle {
        color: Theme.background
    }

    CalendarScreenController {
        id: calendar
        roomId: host.roomId
        calendarId: host.calendarId
    }
    Component.onCompleted: calendar.open()

    header: ToolBar {
        visible: !calendar.roomFound
        RowLayout {
            anchors.fill: parent
            BackArrow {}
            Label {
                Layout.fillWidth: true
                text: CalendarWords.of("calendar")
                textFormat: Text.PlainText
                font.pixelSize: Theme.textTitle
            }
        }
    }

    Label {
        objectName: "calendarNoRoom"
        anchors.centerIn: parent
        visible: !calendar.roomFound
        text: "Room not found"
        textFormat: Text.PlainText
        color: Theme.textSecondary
    }

    CalendarScreen {
        anchors.fill: parent
        visible: calendar.roomFound
        controller: calendar
    }
}
