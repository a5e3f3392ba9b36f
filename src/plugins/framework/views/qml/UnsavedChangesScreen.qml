import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui
import Vynora.PluginViews

// The room-state writes that wait in the outbox, oldest first, one card each; redrawn on every
// change of the outbox, so deliveries, discards and new failures show at once.
Page {
    id: screen

    objectName: "unsavedChangesScreen"
    background: Rectangle {
        color: Theme.background
    }

    UnsavedChangesController {
        id: changes
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent

            ToolButton {
                visible: Navigation.depth > 1
                onClicked: Navigation.back()

                contentItem: MaterialIcon {
                    // arrow_back
                    codePoint: 0xE5C4
                    color: Theme.textPrimary
                    font.pixelSize: Theme.iconMedium
                }
            }
            Label {
                objectName: "unsavedChangesTitle"
                Layout.fillWidth: true
                text: changes.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
        }
    }

    Label {
        objectName: "unsavedChangesEmpty"
        anchors.centerIn: parent
        visible: changes.entries.length === 0
        text: changes.emptyText
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.pixelSize: Theme.textBody
    }

    ListView {
        id: list
        objectName: "unsavedChangesList"
        anchors.fill: parent
        visible: changes.entries.length > 0
        clip: true
        model: changes.entries
        spacing: ToolMetrics.cardVerticalMargin
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        header: Label {
            width: list.width // qmllint disable unqualified
            leftPadding: ToolMetrics.cardSideMargin
            rightPadding: ToolMetrics.cardSideMargin
            topPadding: ToolMetrics.cardSideMargin
            bottomPadding: Theme.spacingSmall
            text: changes.explanation // qmllint disable unqualified
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: ToolMetrics.explanationText
            wrapMode: Text.Wrap
        }

        delegate: Item {
            required property var modelData

            width: list.width // qmllint disable unqualified
            implicitHeight: entryCard.implicitHeight

            OutboxEntryCard {
                id: entryCard
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: ToolMetrics.cardSideMargin
                anchors.rightMargin: ToolMetrics.cardSideMargin
                height: implicitHeight
                entry: parent.modelData
                onResendAsked: itemKey => changes.resend(itemKey) // qmllint disable unqualified
                onDiscardAsked: itemKey => changes.discard(itemKey) // qmllint disable unqualified
            }
        }
    }

    DiscardChangeDialog {
        controller: changes
    }
}
