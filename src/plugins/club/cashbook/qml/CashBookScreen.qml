import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Club
import Vynora.Elements
import Vynora.Help
import Vynora.Keys
import Vynora.Shared
import Vynora.Ui

// One cash book for one fiscal year: the route "/kassenbuch/:spaceId?buchId=" and the board list's
// page of a book are both this screen. The body lies behind the vault gate of the book's channel.
// Names, purposes and categories come from members: plain text only.
Page {
    id: screen

    required property string spaceId
    property string buchId
    property string boardId
    property string boardName
    readonly property CashBookController controller: book

    objectName: "cashBookScreen"
    // Back from a page it opened (the contributions), the book is read again.
    onVisibleChanged: {
        if (visible)
            book.reload();
    }
    title: book.known ? book.title : ""
    background: Rectangle {
        color: Theme.background
    }

    CashBookController {
        id: book
        spaceId: screen.spaceId
        bookId: screen.buchId !== "" ? screen.buchId : screen.boardId
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: backArrow
            }
            Label {
                objectName: "cashBookTitle"
                Layout.fillWidth: true
                Layout.leftMargin: backArrow.visible ? 0 : Theme.spacingLarge
                text: screen.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            ToolButton {
                objectName: "cashBookFetch"
                visible: book.known && book.showFetch
                enabled: !book.fetching
                ToolTip.visible: hovered
                ToolTip.text: I18n.t("Rechnungen holen")
                onClicked: book.fetchInvoices()
                contentItem: Item {
                    implicitWidth: Theme.iconMedium
                    implicitHeight: Theme.iconMedium
                    MaterialIcon {
                        anchors.centerIn: parent
                        visible: !book.fetching
                        // download
                        codePoint: 0xF090
                        font.pixelSize: Theme.iconMedium
                        color: Theme.textPrimary
                    }
                    BusyIndicator {
                        objectName: "cashBookFetchProgress"
                        anchors.fill: parent
                        visible: book.fetching
                        running: visible
                    }
                }
            }
            ToolButton {
                objectName: "cashBookMenuButton"
                visible: book.known
                onClicked: bookMenu.open()
                contentItem: MaterialIcon {
                    // more_vert
                    codePoint: 0xE5D4
                    font.pixelSize: Theme.iconMedium
                    color: Theme.textPrimary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                Menu {
                    id: bookMenu
                    objectName: "cashBookMenu"
                    // The entries reach the page by its id; the body's component is made by the
                    // vault gate's loader, so this file's components stay unbound.
                    // qmllint disable unqualified
                    Instantiator {
                        model: book.menuEntries
                        delegate: MenuItem {
                            required property var modelData
                            objectName: "cashBookMenu_" + modelData.value
                            text: modelData.label
                            onTriggered: screen.menuChosen(modelData.value)
                        }
                        onObjectAdded: (index, object) => bookMenu.insertItem(index, object)
                        onObjectRemoved: (index, object) => bookMenu.removeItem(object)
                    }
                    // qmllint enable unqualified
                }
            }
            HelpButton {
                objectName: "cashBookHelp"
                topic: "kassenbuch"
            }
        }
    }

    function menuChosen(value) {
        if (value === "konten")
            settings.start();
        else if (value === "beitraege")
            book.openContributions();
        else if (value === "abschluss")
            report.start();
        else if (value === "schliessen")
            book.askClosing();
    }

    Label {
        objectName: "cashBookGone"
        anchors.centerIn: parent
        visible: !book.known
        text: I18n.t("Dieses Kassenbuch gibt es nicht mehr.")
        color: Theme.textSecondary
        font.pixelSize: Theme.textBody
    }

    VaultGate {
        anchors.fill: parent
        visible: book.known
        roomId: book.channelId
        // qmllint disable unqualified
        body: Component {
            CashBookBody {
                controller: book
                onEditAsked: bookingId => editor.start(bookingId)
            }
        }
        // qmllint enable unqualified
    }

    CashBookingEditor {
        id: editor
        spaceId: screen.spaceId
        bookId: book.known ? screen.controller.bookId : ""
        onSaved: book.reload()
    }

    CashBookAccountsSheet {
        id: settings
        spaceId: screen.spaceId
        bookId: book.known ? screen.controller.bookId : ""
        onClosed: book.reload()
    }

    CashBookReportSheet {
        id: report
        controller: book
    }

    Dialog {
        objectName: "cashBookClosingDialog"
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(screen.width - 2 * Theme.spacingLarge, Theme.dialogWidth)
        visible: book.question !== ""
        title: book.questionTitle
        onRejected: book.answerClosing(false)
        onClosed: {
            if (book.question !== "")
                book.answerClosing(false);
        }
        Label {
            width: parent.width
            text: book.questionText
            wrapMode: Text.Wrap
            color: Theme.textPrimary
        }
        footer: DialogButtonBox {
            Button {
                objectName: "cashBookClosingCancel"
                text: I18n.t("Abbrechen")
                onClicked: book.answerClosing(false)
            }
            Button {
                objectName: "cashBookClosingConfirm"
                text: book.questionConfirm
                onClicked: book.answerClosing(true)
            }
        }
    }
}
