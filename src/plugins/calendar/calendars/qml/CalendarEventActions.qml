import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Calendar
import Vynora.Shared

// The card's sheet: "In Kalender exportieren", and for the event's creator "Termin löschen".
Drawer {
    id: sheet

    required property CalendarScreenController controller
    property string eventId
    property bool mayDelete: false

    objectName: "calendarEventActions"
    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    parent: Overlay.overlay

    function openFor(eventId) {
        sheet.eventId = eventId;
        sheet.mayDelete = sheet.controller.mayDelete(eventId);
        sheet.open();
    }

    ColumnLayout {
        width: parent.width
        spacing: 0
        ItemDelegate {
            objectName: "calendarExportEvent"
            Layout.fillWidth: true
            text: CalendarWords.of("exportEvent")
            icon.color: Theme.primary
            onClicked: {
                sheet.close();
                sheet.controller.exportEvent(sheet.eventId);
            }
        }
        ItemDelegate {
            objectName: "calendarDeleteEvent"
            Layout.fillWidth: true
            visible: sheet.mayDelete
            text: CalendarWords.of("deleteEvent")
            palette.text: Theme.error
            onClicked: {
                sheet.close();
                sheet.controller.deleteEvent(sheet.eventId);
            }
        }
    }
}
