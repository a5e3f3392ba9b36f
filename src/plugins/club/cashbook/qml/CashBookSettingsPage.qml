import QtQuick
import QtQuick.Controls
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

    Component.onCompleted: sheet.start()
}
