import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Vynora.Club
import Vynora.Shared
import Vynora.Ui

// The board list's way to a book's "Konten und Geschäftsjahr": the settings sheet over an empty
// page, which goes back when the sheet closes.
Page {
    id: page

    required property string spaceId
    required property string boardId
    property string boardName

    objectName: "cashBookSettingsPage"
    title: page.boardName
    background: Rectangle {
        color: Theme.background
    }

    CashBookAccountsSheet {
        id: sheet
        spaceId: page.spaceId
        bookId: page.boardId
        onClosed: Navigation.back()
    }

    // The sheet opens once the page stands in a window.
    readonly property bool placed: page.Window.window !== null
    property bool started: false
    function startOnce() {
        if (page.placed && !page.started) {
            page.started = true;
            sheet.start();
        }
    }
    onPlacedChanged: page.startOnce()
    Component.onCompleted: page.startOnce()
}
