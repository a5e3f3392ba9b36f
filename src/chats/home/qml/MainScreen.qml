import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Help
import Vynora.Shared
import Vynora.Home
import Vynora.PluginViews
import Vynora.Chat
import Vynora.Keys
import Vynora.Spaces
import Vynora.Feed
import Vynora.Settings
import Vynora.Profile

// The route "/": five tabs, narrow (< 600) with an app bar and a floating bottom bar, wide with
// a rail; in the wide layout the chats tab shows the opened chat beside the list once the
// content is 840 wide. The tab pages are built once; only the selected one shows.
Page {
    id: screen

    readonly property HomeController controller: home
    readonly property var texts: home.texts

    objectName: "mainScreen"
    background: Rectangle {
        color: Theme.background
    }

    HomeController {
        id: home
        windowWidth: screen.width
        contentWidth: pages.width
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolBar {
            objectName: "homeAppBar"
            visible: !home.wideLayout
            Layout.fillWidth: true

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: Theme.spacingLarge
                spacing: Theme.spacingSmall

                Label {
                    objectName: "homeTitle"
                    Layout.fillWidth: true
                    text: screen.texts.appTitle
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.textTitle
                    font.weight: Font.Bold
                }
                ToolButton {
                    objectName: "newChatButton"
                    visible: home.selectedTab === 0
                    ToolTip.text: screen.texts.newChat
                    ToolTip.visible: hovered
                    onClicked: home.newChat()
                    contentItem: MaterialIcon {
                        // add_comment
                        codePoint: 0xE266
                        color: Theme.textPrimary
                        font.pixelSize: Theme.iconSmall
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
                ToolButton {
                    objectName: "feedSettingsButton"
                    visible: home.selectedTab === 2
                    ToolTip.text: screen.texts.feedSettings
                    ToolTip.visible: hovered
                    onClicked: home.openFeedSettings()
                    contentItem: MaterialIcon {
                        // settings
                        codePoint: 0xE8B8
                        color: Theme.textPrimary
                        font.pixelSize: Theme.iconSmall
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
                HelpButton {
                    objectName: "appBarHelp"
                    topic: home.helpTopic
                }
            }
        }

        ConnectionBanner {
            Layout.fillWidth: true
            connection: home.connection
            text: home.connectionText
        }
        // The offer to move to one code for account and messages.
        RecoveryPrompt {
            Layout.fillWidth: true
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            // The rail of the wide layout.
            ColumnLayout {
                objectName: "homeRail"
                visible: home.wideLayout
                Layout.preferredWidth: Theme.homeRailWidth
                Layout.maximumWidth: Theme.homeRailWidth
                Layout.fillHeight: true
                spacing: Theme.spacingSmall

                ToolButton {
                    objectName: "railNewChat"
                    Layout.alignment: Qt.AlignHCenter // qmllint disable type
                    Layout.topMargin: Theme.spacingMedium
                    ToolTip.text: screen.texts.newChat
                    ToolTip.visible: hovered
                    onClicked: home.newChat()
                    contentItem: MaterialIcon {
                        // add_comment
                        codePoint: 0xE266
                        color: Theme.textPrimary
                        font.pixelSize: Theme.iconSmall
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
                Repeater {
                    model: home.tabs

                    delegate: HomeTabButton {
                        required property int index
                        required property var modelData

                        objectName: "railTab"
                        Layout.fillWidth: true
                        tabIndex: index
                        tab: modelData
                        home: screen.controller // qmllint disable unqualified
                    }
                }
                Item {
                    Layout.fillHeight: true
                }
                HelpButton {
                    objectName: "railHelp"
                    Layout.alignment: Qt.AlignHCenter // qmllint disable type
                    Layout.bottomMargin: Theme.spacingMedium
                    allTopics: true
                }
            }

            Rectangle {
                visible: home.wideLayout
                Layout.preferredWidth: 1
                Layout.fillHeight: true
                color: Theme.textFaint
            }

            StackLayout {
                id: pages
                objectName: "homePages"
                Layout.fillWidth: true
                Layout.fillHeight: true
                currentIndex: home.selectedTab

                // Chats: the list alone, or with the opened chat beside it.
                RowLayout {
                    objectName: "chatsTab"
                    spacing: 0

                    ChatsPage {
                        id: chats
                        // The list takes the keys when the main screen shows.
                        focus: true
                        Layout.fillHeight: true
                        Layout.fillWidth: !home.twoPanes
                        Layout.preferredWidth: home.twoPanes ? Theme.homeListPaneWidth : -1
                        home: screen.controller // qmllint disable unqualified
                        selectedRoomId: home.twoPanes ? home.openedChatId : ""
                    }
                    Rectangle {
                        visible: home.twoPanes
                        Layout.preferredWidth: 1
                        Layout.fillHeight: true
                        color: Theme.textFaint
                    }
                    Item {
                        objectName: "chatPane"
                        visible: home.twoPanes
                        Layout.fillWidth: true
                        Layout.fillHeight: true

                        // No chat opened: a large chat icon.
                        MaterialIcon {
                            objectName: "noChatOpened"
                            anchors.centerIn: parent
                            visible: home.openedChatId.length === 0
                            // chat
                            codePoint: 0xE0B7
                            color: Theme.textFaint
                            font.pixelSize: Theme.iconHuge * 2
                        }
                        // The opened chat's page, one per room: another room gets a new page
                        // with fresh state instead of the shown one switched over.
                        Repeater {
                            objectName: "openedChat"
                            model: home.openedChatId.length > 0 ? [home.openedChatId] : []

                            ChatScreen {
                                required property string modelData

                                width: parent ? parent.width : 0
                                height: parent ? parent.height : 0
                                roomId: modelData
                            }
                        }
                    }
                }
                SpacesPage {
                    objectName: "communitiesTab"
                }
                // The feed reads every status room on each change of the rooms: built only
                // while its tab is shown, and anew each time it opens.
                Loader {
                    objectName: "feedTab"
                    active: home.selectedTab === 2
                    sourceComponent: StatusFeedScreen {}
                }
                // The own profile loads from the mirror, then the server, each time its tab opens.
                Loader {
                    objectName: "profileTab"
                    active: home.selectedTab === 3
                    sourceComponent: ProfileScreen {}
                }
                SettingsScreen {
                    objectName: "settingsTab"
                }
            }
        }

        // Keeps the last rows clear of the floating bar.
        Item {
            visible: !home.wideLayout
            Layout.preferredHeight: Theme.homeNavBarHeight + Theme.spacingSmall
        }
    }

    // The floating bottom bar of the narrow layout.
    Rectangle {
        objectName: "homeBottomBar"
        visible: !home.wideLayout
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingSmall
        height: Theme.homeNavBarHeight
        radius: Theme.radiusLarge
        color: Qt.alpha(Theme.errorSurface, Theme.homeBannerOpacity)

        RowLayout {
            anchors.fill: parent
            spacing: 0

            Repeater {
                model: home.tabs

                delegate: HomeTabButton {
                    required property int index
                    required property var modelData

                    objectName: "barTab"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    tabIndex: index
                    tab: modelData
                    home: screen.controller // qmllint disable unqualified
                }
            }
        }
    }
}
